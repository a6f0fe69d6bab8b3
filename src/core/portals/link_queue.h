// LinkQueue: the contact-page addresses of the current result page.
//
// Ordered by first sighting; never two entries equal with ASCII letter case
// ignored. A hash set of the case-folded entries sits beside the list so that
// AddUnique is O(1) and a page of 100,000 links harvests in linear time.
#pragma once

#include <string>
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
  std::vector<std::string> entries_;
  std::unordered_set<std::string> folded_;
};

}  // namespace quorvana
