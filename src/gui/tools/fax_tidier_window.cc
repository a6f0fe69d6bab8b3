/*
 * Builds the fax tidier's dialog and runs it. The reject list of area codes starts from
 * tools::DefaultRejectList, converted from GBK for display. TidyFaxes asks for the input and
 * output files, converts every line of the edited list back to GBK, runs the tidier under the wait
 * cursor and puts the count it returns into the status panel. A cancelled dialog or a failed run
 * leaves the panel as it was.
 */
#include "gui/tools/fax_tidier_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "browser/gbk_qt.h"

namespace quorvana::gui {

using browser::FromGbk;
using browser::ToGbk;

FaxTidierWindow::FaxTidierWindow(Dialogs& dialogs, QWidget* parent)
    : ToolWindow(dialogs, parent, "faxTidierWindow", QStringLiteral(u"传真号格式化整理器"),
                 QSize(318, 268), QStringLiteral("TextFiles(*.txt)|*.txt")) {
  QToolButton* button = AddRunButton(QStringLiteral(u"整理传真号码"), QStyle::SP_BrowserReload);

  auto* label = new QLabel(QStringLiteral(u"错误电话区号列表"), this);
  label->setObjectName(QStringLiteral("rejectListCaption"));

  reject_list_ = new QPlainTextEdit(this);
  reject_list_->setObjectName(QStringLiteral("rejectList"));
  reject_list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  reject_list_->setFixedHeight(156);
  QStringList initial;
  for (const std::string& code : tools::DefaultRejectList()) initial << FromGbk(code);
  reject_list_->setPlainText(initial.join(QLatin1Char('\n')));

  auto* status_bar = new QStatusBar(this);
  status_bar->setObjectName(QStringLiteral("statusBar"));
  status_bar->setSizeGripEnabled(false);
  status_ = new QLabel(status_bar);
  // A stretch of 1 lets the label take the whole width of the status bar.
  status_bar->addWidget(status_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(8, 8, 8, 0);
  body->addWidget(button, 0, Qt::AlignHCenter);
  body->addWidget(label);
  // The stretch sits above the list, so spare height goes between the caption and the fixed-height
  // list instead of below it.
  body->addStretch(1);
  body->addWidget(reject_list_);
  layout->addLayout(body, 1);
  layout->addWidget(status_bar);
}

QString FaxTidierWindow::StatusText() const { return status_->text(); }

void FaxTidierWindow::TidyFaxes() {
  const auto files = AskForFiles();
  if (!files) return;

  // Every line of the reject list counts whole, blanks included.
  std::vector<std::string> reject_list;
  // Splitting keeps empty pieces. For example, the text "010\n" gives two entries: "010" and an
  // empty one.
  for (const QString& line : reject_list_->toPlainText().split(QLatin1Char('\n'))) {
    reject_list.push_back(ToGbk(line));
  }
  std::size_t count = 0;
  bool from_utf8 = false;
  const bool done = RunGuarded([&] {
    count = tidier_.Run(files->input, files->output, reject_list, tools::ListEncoding::kGbk,
                        &from_utf8);
  });
  // RunGuarded has already shown the error, so returning here keeps the previous count on screen.
  if (!done) return;
  status_->setText(QString::number(count));
  if (from_utf8) TellUtf8Input();
}

}  // namespace quorvana::gui
