#include "portals/link_queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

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

std::string_view LinkQueue::FoldedEntry(std::uint32_t index) const {
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(folded_).substr(begin, ends_[index] - begin);
}

void LinkQueue::Grow() {
  std::vector<std::uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t index = 0; index < ends_.size(); ++index) {
    std::size_t at = std::hash<std::string_view>{}(FoldedEntry(index)) & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = index + 1;
  }
  slots_ = std::move(slots);
}

void LinkQueue::Clear() {
  // Capacity stays: the next page's harvest reuses it.
  entries_.clear();
  folded_.clear();
  ends_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
}

bool LinkQueue::AddUnique(const std::string& address) {
  FoldInto(address, scratch_);
  // At most half full, so a free slot always ends the probe.
  if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = std::hash<std::string_view>{}(scratch_)&mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if (FoldedEntry(slots_[at] - 1) == scratch_) return false;
  }
  slots_[at] = static_cast<std::uint32_t>(entries_.size()) + 1;
  entries_.push_back(address);
  folded_ += scratch_;
  ends_.push_back(static_cast<std::uint32_t>(folded_.size()));
  return true;
}

}  // namespace quorvana
