// Helpers shared by the fuzz targets: taking parameters off the front of the
// input, a scratch folder for the readers that take files, and the way a
// broken property is reported.
//
// A target reports a broken property by aborting: libFuzzer then saves the
// input as a crash, and the replay test fails on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorvana::fuzz {

// The input read from its front: single bytes and length-prefixed strings
// for parameters, the rest for the text under test. Reading past the end
// yields zeros and empty strings, so every input is usable.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t TakeByte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // A string of at most `max_size` bytes, its length given by one byte.
  std::string_view TakeString(std::size_t max_size = 255) {
    std::size_t size = TakeByte() % (max_size + 1);
    if (size > rest_.size()) size = rest_.size();
    std::string_view taken = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return taken;
  }
  // Up to the first LF (dropped), or everything left.
  std::string_view TakeLine() {
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return line;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A folder of this process, removed at exit; ends in "/".
const std::string& ScratchFolder();

// Replaces `name` in the scratch folder with `bytes`; returns its path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// Reports a broken property and aborts.
[[noreturn]] void Fail(const char* what);

// How many properties were checked in this process: a replay that checked
// none proved nothing, and fails.
std::size_t ChecksMade();
void CountCheck();

inline void Check(bool holds, const char* what) {
  CountCheck();
  if (!holds) Fail(what);
}

}  // namespace quorvana::fuzz
