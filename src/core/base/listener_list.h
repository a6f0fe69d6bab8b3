// ListenerList: the listeners of one source, told in the order they were
// added.
//
// A listener may add or remove listeners (itself included) while it is being
// told: a removed listener is not told again, not even the rest of the
// current event; one added during an event hears from the next event on.
// Single-threaded; the list holds no ownership.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace quorvana {

template <typename Listener>
class ListenerList {
 public:
  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  // Adding one already there or null changes nothing.
  void Add(Listener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
      listeners_.push_back(listener);
    }
  }

  // Removing one that is not there changes nothing.
  void Remove(Listener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    if (depth_ > 0) {
      *it = nullptr;  // compacted once the outermost event is done
    } else {
      listeners_.erase(it);
    }
  }

  bool Empty() const {
    return std::none_of(listeners_.begin(), listeners_.end(), [](Listener* l) { return l; });
  }

  // Calls `tell(listener)` for each listener in order. Stops early when
  // `tell` returns false (for a `tell` that returns bool).
  template <typename Tell>
  void Notify(Tell tell) {
    ++depth_;
    struct Done {
      ListenerList* list;
      ~Done() {
        if (--list->depth_ == 0) std::erase(list->listeners_, nullptr);
      }
    } done{this};
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Listener* listener = listeners_[i];
      if (!listener) continue;
      if constexpr (std::is_same_v<decltype(tell(listener)), bool>) {
        if (!tell(listener)) return;
      } else {
        tell(listener);
      }
    }
  }

 private:
  std::vector<Listener*> listeners_;
  int depth_ = 0;
};

}  // namespace quorvana
