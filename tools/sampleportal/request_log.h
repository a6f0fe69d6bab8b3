// The request log: one line per request, written and flushed at once.
//
// Line: "<ms since epoch> <host> <path?query>", host without port; a request
// the portal refused ends in a fourth field, " refused-429" or
// " refused-page". Tests and
// the crawl checks read the file while the server runs, so every line is
// flushed before Record returns. Requests arrive on several server threads;
// a mutex keeps lines whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace quorvana::sampleportal {

// The line for one request, without line end. Bytes <= 32 in the host or
// target (none arrive in a valid request line) are written as %XX so that
// a line always splits into three fields at its blanks.
std::string RequestLogLine(std::int64_t ms_since_epoch, std::string_view host,
                           std::string_view target, std::string_view note = {});

class RequestLog {
 public:
  // `out` is not owned and must outlive the log.
  explicit RequestLog(std::FILE* out) : out_(out) {}

  void Record(std::int64_t ms_since_epoch, std::string_view host, std::string_view target,
              std::string_view note = {});
  // Record with the current time.
  void RecordNow(std::string_view host, std::string_view target, std::string_view note = {});

 private:
  std::mutex mutex_;
  std::FILE* out_;
};

}  // namespace quorvana::sampleportal
