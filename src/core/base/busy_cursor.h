// The screen cursor while the program writes files.
//
// The window implements BusyCursor with the application-starting cursor (an
// arrow with a small hourglass); tests record the calls. BusyCursorScope sets
// it for one block and restores the default on every way out, failures
// included.
#pragma once

namespace quorvana {

class BusyCursor {
 public:
  virtual ~BusyCursor() = default;
  virtual void SetBusy(bool busy) = 0;
};

class BusyCursorScope {
 public:
  explicit BusyCursorScope(BusyCursor& cursor) : cursor_(cursor) { cursor_.SetBusy(true); }
  ~BusyCursorScope() { cursor_.SetBusy(false); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;

 private:
  BusyCursor& cursor_;
};

}  // namespace quorvana
