#include "portals/link_queue.h"

#include <cstdint>
#include <cstring>

#include "text/gbk_text.h"

namespace quorvana {

namespace {

// `text` as text::AsciiLower gives it, into `out`: only a one-byte letter
// folds, never the trail byte of a double-byte character.
// Eight bytes below 0x80 at once: each capital letter gets its 0x20 bit.
std::uint64_t LowerAsciiWord(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t at_least_a = word + kOnes * (0x80 - 'A');
  const std::uint64_t above_z = word + kOnes * (0x7F - 'Z');
  return word | (((at_least_a & ~above_z) & kHigh) >> 2);
}

void FoldInto(const std::string& text, std::string& out) {
  out.assign(text);
  char* bytes = out.data();
  const std::size_t size = out.size();
  std::size_t pos = 0;
  while (pos < size) {
    std::uint64_t word;
    if (pos + 8 <= size &&
        (std::memcpy(&word, bytes + pos, 8), (word & 0x8080808080808080ULL) == 0)) {
      word = LowerAsciiWord(word);
      std::memcpy(bytes + pos, &word, 8);
      pos += 8;
    } else if (text::IsLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < size) {
      pos += 2;
    } else {
      bytes[pos] = text::LowerAscii(bytes[pos]);
      ++pos;
    }
  }
}

}  // namespace

void LinkQueue::Clear() {
  entries_.clear();
  folded_.clear();
}

bool LinkQueue::AddUnique(const std::string& address) {
  FoldInto(address, scratch_);
  if (folded_.find(std::string_view(scratch_)) != folded_.end()) return false;
  folded_.emplace(scratch_);
  entries_.push_back(address);
  return true;
}

}  // namespace quorvana
