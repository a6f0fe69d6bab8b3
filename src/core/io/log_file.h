// RotatingLogFile: an append-only text log that never grows past a size.
//
// Each line is written with "\n" and flushed at once, so a crash loses at
// most the line being written. Before a line would take the file past
// `max_bytes`, the file becomes "<path>.1" (an older ".1" becomes ".2" and so
// on; the oldest beyond `keep` is deleted) and a new file is started: the
// newest lines are always in `path`. The file is opened at the first line.
// Errors throw Error with the run-time's message. Single-threaded.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvana {

class RotatingLogFile {
 public:
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{5} * 1024 * 1024;
  static constexpr int kDefaultKeep = 3;

  explicit RotatingLogFile(std::string path, std::size_t max_bytes = kDefaultMaxBytes,
                           int keep = kDefaultKeep);
  ~RotatingLogFile();
  RotatingLogFile(const RotatingLogFile&) = delete;
  RotatingLogFile& operator=(const RotatingLogFile&) = delete;

  // `line` without its line end.
  void AppendLine(std::string_view line);
  const std::string& path() const { return path_; }

 private:
  void Open();
  void Rotate();

  const std::string path_;
  const std::size_t max_bytes_;
  const int keep_;
  std::FILE* file_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quorvana
