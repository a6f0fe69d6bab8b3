/*
 * Builds a toolbar that cannot be moved or floated, holding eleven buttons of the same fixed size,
 * each made and appended by AddButton in construction order. Six buttons report through
 * commandRequested with their own WindowCommand. Login, search, stop, save-progress and exit each
 * forward to a signal of their own. Only the login, search and stop buttons are kept as members.
 */
#include "gui/window_toolbar.h"

#include <QToolButton>
#include <QToolTip>
#include <utility>

namespace quorvana::gui {

namespace {

// The 23-pixel buttons sit inside this 30-pixel height with the contents margins zeroed.
constexpr int kHeight = 30;
// Every button gets this size whatever its caption, so the caption and the 16-pixel icon share 55
// pixels.
constexpr QSize kButtonSize(55, 23);
constexpr QColor kHintColour(0, 255, 0);

}  // namespace

WindowToolbar::WindowToolbar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("toolbar"));
  setMovable(false);
  setFloatable(false);
  setFixedHeight(kHeight);
  setContentsMargins(0, 0, 0, 0);

  login_ = AddButton("loginButton", QStringLiteral(u"登陆"),
                     QStringLiteral(u"登陆公司库设定搜索范围"), Glyph::kLogin);
  search_ = AddButton("searchButton", QStringLiteral(u"搜索"), QStringLiteral(u"开始搜索企业名录"),
                      Glyph::kSearch);
  stop_ = AddButton("stopButton", QStringLiteral(u"终止"), QStringLiteral(u"终止企业名录搜索"),
                    Glyph::kStop);
  QToolButton* save = AddButton("exportAllButton", QStringLiteral(u"保存"),
                                QStringLiteral(u"保存名录搜索结果"), Glyph::kSave);
  QToolButton* mobiles = AddButton("exportMobilesButton", QStringLiteral(u"手机"),
                                   QStringLiteral(u"导出手机号码列表"), Glyph::kMobile);
  QToolButton* faxes = AddButton("exportFaxesButton", QStringLiteral(u"传真"),
                                 QStringLiteral(u"导出传真号码列表"), Glyph::kFax);
  QToolButton* sites = AddButton("exportWebSitesButton", QStringLiteral(u"网站"),
                                 QStringLiteral(u"导出互联网址列表"), Glyph::kWebSite);
  QToolButton* progress = AddButton("saveProgressButton", QStringLiteral(u"进程"),
                                    QStringLiteral(u"保存名录搜索进程"), Glyph::kProgress);
  QToolButton* home = AddButton("homePageButton", QStringLiteral(u"主页"),
                                QStringLiteral(u"访问Miravelt软件主页"), Glyph::kHomePage);
  // An empty hint leaves this button without a tooltip.
  QToolButton* about = AddButton("aboutButton", QStringLiteral(u"关于"), QString(), Glyph::kAbout);
  QToolButton* exit = AddButton("exitButton", QStringLiteral(u"退出"),
                                QStringLiteral(u"退出名录搜索系统"), Glyph::kExit);

  // The buttons that share commandRequested, each paired with the command it sends.
  const std::pair<QToolButton*, WindowCommand> routes[] = {
      {save, WindowCommand::kExportAll},    {mobiles, WindowCommand::kExportMobiles},
      {faxes, WindowCommand::kExportFaxes}, {sites, WindowCommand::kExportWebSites},
      {home, WindowCommand::kHomePage},     {about, WindowCommand::kAbout},
  };
  for (const auto& [button, command] : routes) {
    // The command is copied into the lambda because the binding refers to this local table, which
    // is gone once the constructor returns. Passing `this` as context drops the connection with
    // the toolbar.
    connect(button, &QToolButton::clicked, this, [this, c = command] { emit commandRequested(c); });
  }
  // These are signal-to-signal connections; clicked's bool argument is dropped because these
  // signals take none.
  connect(login_, &QToolButton::clicked, this, &WindowToolbar::loginClicked);
  connect(search_, &QToolButton::clicked, this, &WindowToolbar::searchClicked);
  connect(stop_, &QToolButton::clicked, this, &WindowToolbar::stopClicked);
  connect(progress, &QToolButton::clicked, this, &WindowToolbar::saveProgressClicked);
  connect(exit, &QToolButton::clicked, this, &WindowToolbar::exitClicked);
}

// This is application-wide, not per toolbar: it edits the global tooltip palette, starting from
// the current one so every other colour role is kept.
void WindowToolbar::UseHintColours() {
  QPalette hints = QToolTip::palette();
  hints.setColor(QPalette::ToolTipBase, kHintColour);
  hints.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(hints);
}

QToolButton* WindowToolbar::AddButton(const char* name, const QString& caption, const QString& hint,
                                      Glyph glyph) {
  // The toolbar parents and deletes the button; the returned pointer does not own it.
  auto* button = new QToolButton(this);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setIcon(GlyphIcon(glyph));
  button->setIconSize(QSize(16, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setFixedSize(kButtonSize);
  button->setFocusPolicy(Qt::NoFocus);
  // Each button goes after the earlier ones, so the constructor's call order is the left-to-right
  // order.
  addWidget(button);
  return button;
}

}  // namespace quorvana::gui
