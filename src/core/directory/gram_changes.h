// Changes to the count of companies holding each gram (a character or a
// bigram, as a number), gathered while reads go in and written before their
// transaction commits. An import adds two lookups for each character it
// indexes, so the table is flat (open addressing), not a node per gram.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvana::directory {

class GramChanges {
 public:
  struct Change {
    std::int64_t change = 0;
  };

  // The change of `key`, which is never 0; a new one when missing.
  Change& At(std::int64_t key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(key) & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    if (slots_[i].key == 0) {
      slots_[i].key = key;
      ++size_;
    }
    return slots_[i].change;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    // A large import's room is given back; a crawl's few hundred grams keep theirs.
    if (slots_.size() > kKeptSlots) {
      slots_ = {};
    } else {
      slots_.assign(slots_.size(), Slot{});
    }
    size_ = 0;
  }

  template <typename Function>
  void ForEach(Function each) const {
    for (const Slot& slot : slots_) {
      if (slot.key != 0) each(slot.key, slot.change);
    }
  }

 private:
  struct Slot {
    std::int64_t key = 0;
    Change change;
  };
  static constexpr std::size_t kKeptSlots = 1 << 16;

  static std::size_t Hash(std::int64_t key) {
    std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    size_ = 0;
    for (const Slot& slot : old) {
      if (slot.key != 0) At(slot.key) = slot.change;
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace quorvana::directory
