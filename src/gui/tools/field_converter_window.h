// The field converter's window: nine field boxes, a separator box,
// one button that runs the conversion, and the count of the last run.
//
// The ticks, the separator and the count stay between showings; nothing is
// saved to disk. The conversion runs on the UI thread without yielding.
#pragma once

#include "gui/tools/tool_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorvana::gui {

class FieldConverterWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit FieldConverterWindow(Dialogs& dialogs, QWidget* parent = nullptr);

  // The run button: asks for the two files and converts; errors are shown.
  void ConvertFields();

 private:
  void Run() override { ConvertFields(); }

  QCheckBox* boxes_[9] = {};
  QComboBox* separator_ = nullptr;
  QLineEdit* count_ = nullptr;
};

}  // namespace quorvana::gui
