/*
 * Appends flushed lines to one file, and size_ counts the bytes in the open file so that the
 * rotation check needs no stat for each line.
 */
#include "io/log_file.h"

#include <cerrno>
#include <utility>

#include "io/error.h"

namespace quorvana {

RotatingLogFile::RotatingLogFile(std::string path, std::size_t max_bytes, int keep)
    : path_(std::move(path)), max_bytes_(max_bytes), keep_(keep < 1 ? 1 : keep) {}

RotatingLogFile::~RotatingLogFile() {
  if (file_) std::fclose(file_);
}

void RotatingLogFile::Open() {
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) ThrowIoError(errno);
  // The seek makes ftell report the existing size, which the first rotation check relies on.
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  size_ = size > 0 ? static_cast<std::size_t>(size) : 0;
}

void RotatingLogFile::Rotate() {
  std::fclose(file_);
  file_ = nullptr;
  const std::string oldest = path_ + "." + std::to_string(keep_);
  std::remove(oldest.c_str());  // absent the first times round
  // The highest number goes first, so each rename goes to a name just freed: with keep 3, ".2"
  // becomes ".3", then ".1" becomes ".2".
  for (int i = keep_ - 1; i >= 1; --i) {
    const std::string from = path_ + "." + std::to_string(i);
    std::rename(from.c_str(), (path_ + "." + std::to_string(i + 1)).c_str());
  }
  if (std::rename(path_.c_str(), (path_ + ".1").c_str()) != 0) ThrowIoError(errno);
  Open();
}

void RotatingLogFile::AppendLine(std::string_view line) {
  if (!file_) Open();
  // An empty file never rotates, so an overlong line is still written. With a 100-byte limit and
  // 90 bytes used, a 10-byte line needs 101 and rotates.
  if (size_ > 0 && size_ + line.size() + 1 > max_bytes_) Rotate();
  std::string out(line);
  out += '\n';
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size() || std::fflush(file_) != 0) {
    ThrowIoError(errno != 0 ? errno : EIO);
  }
  size_ += out.size();
}

}  // namespace quorvana
