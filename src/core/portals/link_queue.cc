#include "portals/link_queue.h"

#include "text/gbk_text.h"

namespace quorvana {

void LinkQueue::Clear() {
  entries_.clear();
  folded_.clear();
}

bool LinkQueue::AddUnique(const std::string& address) {
  if (!folded_.insert(text::AsciiLower(address)).second) return false;
  entries_.push_back(address);
  return true;
}

}  // namespace quorvana
