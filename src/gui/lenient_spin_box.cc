#include "gui/lenient_spin_box.h"

#include <algorithm>

namespace quorvana::gui {

int LenientSpinBox::ValueOfText(const QString& text) const {
  // Leading blanks and a sign are part of a whole number; trailing text is not.
  QString digits = text;
  while (!digits.isEmpty() && digits.front().isSpace()) digits.remove(0, 1);
  bool ok = false;
  const int value = digits.toInt(&ok, 10);
  if (!ok) return minimum();
  return std::clamp(value, minimum(), maximum());
}

QValidator::State LenientSpinBox::validate(QString& input, int& pos) const {
  // Any text is accepted and read by valueFromText; the value never leaves
  // the range, so no input can put the box in a state Qt would reject.
  return QValidator::Acceptable;
}

int LenientSpinBox::valueFromText(const QString& text) const { return ValueOfText(text); }

void LenientSpinBox::fixup(QString& input) const { input = textFromValue(ValueOfText(input)); }

}  // namespace quorvana::gui
