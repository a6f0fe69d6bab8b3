// Makes file writes of this process fail past a few bytes, to test that a
// failed write leaves the old file alone. Folder permissions cannot do it
// when the tests run as root; the file-size limit can. SIGXFSZ is ignored so
// the write returns EFBIG instead of killing the test. Restored on scope exit.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace quorvana::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace quorvana::testing
