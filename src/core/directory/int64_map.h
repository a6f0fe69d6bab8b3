// A map from 64-bit keys to small values for the many lookups of an import:
// the gram counts' changes, a batch's merge keys. Flat (open addressing),
// not a node per key; key 0 is kept beside the slots, which mark a free one
// with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvana::directory {

template <typename Value>
class Int64Map {
 public:
  // The value of `key`; a new one, value-initialised, when missing.
  Value& At(std::int64_t key) {
    if (key == 0) {
      if (!has_zero_) ++size_;
      has_zero_ = true;
      return zero_;
    }
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(key)];
    if (slot.key == 0) {
      slot.key = key;
      ++size_;
    }
    return slot.value;
  }

  // The value of `key`, or null when missing.
  const Value* Find(std::int64_t key) const {
    if (key == 0) return has_zero_ ? &zero_ : nullptr;
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[SlotOf(key)];
    return slot.key == key ? &slot.value : nullptr;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    // A large import's room is given back; a crawl's few hundred keys keep theirs.
    if (slots_.size() > kKeptSlots) {
      slots_ = {};
    } else {
      slots_.assign(slots_.size(), Slot{});
    }
    has_zero_ = false;
    zero_ = Value();
    size_ = 0;
  }

  template <typename Function>
  void ForEach(Function each) const {
    if (has_zero_) each(std::int64_t{0}, zero_);
    for (const Slot& slot : slots_) {
      if (slot.key != 0) each(slot.key, slot.value);
    }
  }

 private:
  struct Slot {
    std::int64_t key = 0;
    Value value{};
  };
  static constexpr std::size_t kKeptSlots = 1 << 16;

  // Where `key` is, or the free slot where it would go.
  std::size_t SlotOf(std::int64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
    std::size_t i = static_cast<std::size_t>(h ^ (h >> 32)) & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.key != 0) slots_[SlotOf(slot.key)] = slot;
    }
  }

  std::vector<Slot> slots_;
  Value zero_{};
  bool has_zero_ = false;
  std::size_t size_ = 0;
};

}  // namespace quorvana::directory
