// A spin box that reads any text that is not a whole number as its minimum.
//
// QSpinBox refuses such text while it is typed; the search bar instead lets
// the user type freely and takes the minimum for anything unreadable ("abc",
// an empty box). Values set into it are clamped to its range, as QSpinBox does.
#pragma once

#include <QSpinBox>

namespace quorvana::gui {

class LenientSpinBox final : public QSpinBox {
  Q_OBJECT

 public:
  using QSpinBox::QSpinBox;

  // The value that `text` stands for: the whole number clamped to the range,
  // the minimum for anything else.
  int ValueOfText(const QString& text) const;

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;
  void fixup(QString& input) const override;
};

}  // namespace quorvana::gui
