#include "tools/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/error.h"
#include "text/encoding.h"

namespace quorvana::tools {

ListFileReader::ListFileReader(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) ThrowIoError(errno);
  // fopen accepts a folder on Linux; say so now rather than at the first read.
  struct stat st;
  if (::fstat(::fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    ThrowIoError(EISDIR);
  }
}

ListFileReader::~ListFileReader() {
  if (file_) std::fclose(file_);
}

bool ListFileReader::Refill() {
  begin_ = 0;
  end_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  if (end_ == 0 && std::ferror(file_)) ThrowIoError(errno);
  return end_ > 0;
}

bool ListFileReader::Next(std::string* line) {
  line->clear();
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) break;
    any = true;
    const char* start = buffer_ + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf) {
      std::size_t n = static_cast<const char*>(lf) - start;
      line->append(start, n);
      begin_ += n + 1;
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->append(start, end_ - begin_);
    begin_ = end_;
  }
  // A last line without its end. A lone CR there is a line end too.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

ListText::ListText(std::string_view bytes) : data_(new char[bytes.size()]), size_(bytes.size()) {
  std::copy(bytes.begin(), bytes.end(), data_.get());
}

ListText ListText::Read(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowIoError(errno);
  struct stat st;
  ListText text;
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else {
    // The size is a hint only: the file may grow or shrink while it is read.
    // One spare byte lets the end show without growing the buffer.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    text.data_.reset(new char[capacity]);
    for (;;) {
      if (text.size_ == capacity) {
        std::size_t larger = capacity * 2;
        std::unique_ptr<char[]> grown(new char[larger]);
        std::copy(text.data_.get(), text.data_.get() + text.size_, grown.get());
        text.data_ = std::move(grown);
        capacity = larger;
      }
      ssize_t n = ::read(fd, text.data_.get() + text.size_, capacity - text.size_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      text.size_ += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (err) ThrowIoError(err);
  return text;
}

std::string LineFromDisk(std::string_view line, ListEncoding encoding) {
  return encoding == ListEncoding::kUtf8 ? text::Utf8ToGbk(line) : std::string(line);
}

std::string LineToDisk(std::string_view line, ListEncoding encoding) {
  return encoding == ListEncoding::kUtf8 ? text::GbkToUtf8(line) : std::string(line);
}

}  // namespace quorvana::tools
