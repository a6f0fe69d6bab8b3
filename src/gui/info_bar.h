// The bar above the page that shows in full a message asking the user to act,
// as browsers show theirs: the verification pause with its "继续" button, the
// end of the results, where the rows of a crawl not restored went.
//
// Hidden until there is something to say; it stays until the user closes it
// or the window takes it away (the crawl goes on, a new search starts). The
// text wraps, so nothing is cut at the window's width.
#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace quorvana::gui {

class InfoBar final : public QFrame {
  Q_OBJECT

 public:
  explicit InfoBar(QWidget* parent = nullptr);

  // Shows `text`, with "继续" when `with_continue`.
  void ShowMessage(const QString& text, bool with_continue = false);
  void Dismiss();

 signals:
  void continueClicked();

 private:
  QLabel* message_ = nullptr;
  QToolButton* continue_ = nullptr;
};

}  // namespace quorvana::gui
