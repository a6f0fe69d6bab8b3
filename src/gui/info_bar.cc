/*
 * A message strip that stays hidden until there is something to say. It holds a wrapping,
 * selectable label, an optional continue button and a close button in one row. ShowMessage fills
 * the label, sets whether the continue button shows, and reveals the bar. Dismiss is wired to the
 * close button: it hides the bar and clears it. A continue click is only passed on as
 * continueClicked, so the owner decides what going on means.
 */
#include "gui/info_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace quorvana::gui {

InfoBar::InfoBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("infoBar"));
  setFrameShape(QFrame::StyledPanel);
  // The pale yellow of a browser's notification bar: apart from the page.
  setAutoFillBackground(true);
  // Window is the role that autoFillBackground paints with. Black text keeps the message readable
  // on this fixed light colour whatever the style's palette is.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(255, 250, 205));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 3, 3, 3);
  row->setSpacing(6);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("infoMessageLabel"));
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path can be copied
  row->addWidget(message_, 1);

  continue_ = new QToolButton(this);
  continue_->setObjectName(QStringLiteral("continueButton"));
  continue_->setText(QStringLiteral(u"继续"));
  continue_->setToolTip(QStringLiteral(u"验证完成后，重新打开该页并继续搜索"));
  continue_->setVisible(false);
  row->addWidget(continue_);

  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("infoCloseButton"));
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close->setAutoRaise(true);
  row->addWidget(close);

  connect(continue_, &QToolButton::clicked, this, &InfoBar::continueClicked);
  connect(close, &QToolButton::clicked, this, &InfoBar::Dismiss);
  setVisible(false);
}

void InfoBar::ShowMessage(const QString& text, bool with_continue) {
  message_->setText(text);
  // Each call sets the button afresh, so a plain message after a paused one drops the button.
  continue_->setVisible(with_continue);
  setVisible(true);
}

void InfoBar::Dismiss() {
  setVisible(false);
  continue_->setVisible(false);
  message_->clear();
}

}  // namespace quorvana::gui
