// Reading and replacing the list files of the two list tools.
//
// ListFileReader hands out one line at a time from a 64 KiB buffer, so a
// converter holds one line whatever the file size. Lines end at LF, with or
// without a CR before it; the last line may lack its end. Errors throw Error
// with the run-time's message. Not thread-safe; one reader per file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quorvana::tools {

// How list files are encoded on disk. The tools work on GBK; kUtf8 converts
// each line when it is read and written.
enum class ListEncoding { kGbk, kUtf8 };

class ListFileReader {
 public:
  // Opens `path` for reading; throws Error ("File not found", ...).
  explicit ListFileReader(const std::string& path);
  ~ListFileReader();
  ListFileReader(const ListFileReader&) = delete;
  ListFileReader& operator=(const ListFileReader&) = delete;

  // The next line without its end into *line. False at the end of the file.
  bool Next(std::string* line);

 private:
  bool Refill();

  std::FILE* file_ = nullptr;
  char buffer_[65536];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// A whole list file's bytes in one allocation of its size. The buffer is not
// zero-filled before the read, which on a large list would cost about as much
// as the read itself.
class ListText {
 public:
  ListText() = default;
  explicit ListText(std::string_view bytes);

  // Throws Error ("File not found", ...).
  static ListText Read(const std::string& path);

  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

// The bytes of a list file line as the tools see them (GBK), and back.
std::string LineFromDisk(std::string_view line, ListEncoding encoding);
std::string LineToDisk(std::string_view line, ListEncoding encoding);

}  // namespace quorvana::tools
