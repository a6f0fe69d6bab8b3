// Dialogs that answer at once for the benches: yes to every question, no
// file chosen, errors on stderr.
#pragma once

#include <cstdio>

#include "gui/dialogs.h"

namespace quorvana::bench {

class SilentDialogs final : public gui::Dialogs {
 public:
  bool Confirm(QWidget*, const QString&) override { return true; }
  void Message(QWidget*, const QString&) override {}
  void Error(QWidget*, const QString& text) override {
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
  }
  gui::FileDialogAnswer SaveFile(QWidget*, const gui::FileDialogRequest&) override { return {}; }
  gui::FileDialogAnswer OpenFile(QWidget*, const gui::FileDialogRequest&) override { return {}; }
};

}  // namespace quorvana::bench
