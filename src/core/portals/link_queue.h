// LinkQueue: the contact-page addresses of the current result page.
//
// Ordered by first sighting; never two entries equal with ASCII letter case
// ignored. A hash set of the case-folded entries sits beside the list so that
// AddUnique is O(1), and the candidate is folded into one reused buffer, so
// a link already queued costs no allocation: a page of 100,000 links
// harvests in linear time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorvana {

class LinkQueue {
 public:
  void Clear();
  // Appends unless an entry equal with letter case ignored is already there.
  // Returns whether it was appended.
  bool AddUnique(const std::string& address);
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::vector<std::string> entries_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> folded_;
  std::string scratch_;  // the candidate, folded
};

}  // namespace quorvana
