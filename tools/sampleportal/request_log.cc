/*
 * Formats one request as a line of fields separated by blanks and appends it to a shared FILE.
 * RequestLogLine only builds the string, Record adds the newline and writes it under the mutex,
 * and RecordNow supplies the current time.
 */
#include "sampleportal/request_log.h"

// <chrono> holds literals that GBK execution charset cannot take; the C clock
// does the same job.
#include <ctime>

namespace quorvana::sampleportal {

namespace {

// An empty field becomes "-" so the field count stays fixed. Bytes up to 32 become %XX: a blank
// (32) gives "%20" and a tab gives "%09". Bytes above 32, GBK bytes included, pass through
// unchanged.
void AppendField(std::string& line, std::string_view field) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (field.empty()) {
    line.push_back('-');
    return;
  }
  for (unsigned char c : field) {
    if (c <= 32) {
      line.push_back('%');
      line.push_back(kDigits[c >> 4]);
      line.push_back(kDigits[c & 0xF]);
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
}

}  // namespace

std::string RequestLogLine(std::int64_t ms_since_epoch, std::string_view host,
                           std::string_view target, std::string_view note) {
  std::string line = std::to_string(ms_since_epoch) + " ";
  AppendField(line, host);
  line.push_back(' ');
  AppendField(line, target);
  if (!note.empty()) {
    line.push_back(' ');
    AppendField(line, note);
  }
  return line;
}

void RequestLog::Record(std::int64_t ms_since_epoch, std::string_view host, std::string_view target,
                        std::string_view note) {
  // The line is formatted before the lock is taken, so only the write and the flush are
  // serialized.
  std::string line = RequestLogLine(ms_since_epoch, host, target, note) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void RequestLog::RecordNow(std::string_view host, std::string_view target, std::string_view note) {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  // Seconds and nanoseconds are folded into milliseconds: tv_sec 5 and tv_nsec 250000000 give
  // 5250.
  Record(static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, host, target, note);
}

}  // namespace quorvana::sampleportal
