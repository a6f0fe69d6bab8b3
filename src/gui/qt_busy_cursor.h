// The busy cursor over Qt's application-wide override cursor: an arrow with
// a small wait sign while files are written.
#pragma once

#include <QApplication>

#include "base/busy_cursor.h"

namespace quorvana::gui {

class QtBusyCursor final : public BusyCursor {
 public:
  void SetBusy(bool busy) override {
    if (busy) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }
};

}  // namespace quorvana::gui
