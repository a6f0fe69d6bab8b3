// LinkQueue: the contact-page addresses of the current result page.
//
// Ordered by first sighting; never two entries equal with ASCII letter case
// ignored. Beside the list, the case-folded entries sit end to end in one
// buffer and an open-addressing table of their positions finds them, so
// AddUnique is O(1) and costs no allocation beyond the entry it keeps: a page
// of 100,000 links harvests in linear time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
  std::string_view FoldedEntry(std::uint32_t index) const;
  void Grow();

  std::vector<std::string> entries_;
  std::string folded_;                // every entry folded, end to end
  std::vector<std::uint32_t> ends_;   // where each folded entry ends in folded_
  std::vector<std::uint32_t> slots_;  // entry index + 1; 0: free
  std::string scratch_;               // the candidate, folded
};

}  // namespace quorvana
