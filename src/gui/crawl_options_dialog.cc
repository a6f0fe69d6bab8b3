#include "gui/crawl_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "browser/gbk_qt.h"
#include "io/error.h"
#include "settings/proxy_address.h"

namespace quorvana::gui {

CrawlOptionsDialog::CrawlOptionsDialog(const CrawlOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
  setObjectName(QStringLiteral("crawlOptionsDialog"));
  setWindowTitle(QStringLiteral(u"搜索选项"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  column->addLayout(form);

  empty_pages_spin_ = new QSpinBox(this);
  empty_pages_spin_->setObjectName(QStringLiteral("emptyPagesSpin"));
  empty_pages_spin_->setRange(0, CrawlOptions::kMaxEmptyPages);
  empty_pages_spin_->setValue(options.end_after_empty_pages);
  empty_pages_spin_->setToolTip(QStringLiteral(u"0：不自动结束"));
  form->addRow(QStringLiteral(u"连续几页无公司即结束搜索："), empty_pages_spin_);

  jitter_check_ = new QCheckBox(QStringLiteral(u"每页等待随机延长0–50%"), this);
  jitter_check_->setObjectName(QStringLiteral("paceJitterCheck"));
  jitter_check_->setChecked(options.pace_jitter);
  form->addRow(QStringLiteral(u"速度："), jitter_check_);

  proxy_edit_ = new QLineEdit(QString::fromStdString(options.proxy), this);
  proxy_edit_->setObjectName(QStringLiteral("proxyEdit"));
  proxy_edit_->setPlaceholderText(QStringLiteral("http://user:password@host:port"));
  proxy_edit_->setToolTip(
      QStringLiteral(u"http://主机:端口 或 socks5://主机:端口，可带 用户:密码@；空：不用代理"));
  form->addRow(QStringLiteral(u"代理服务器："), proxy_edit_);

  images_check_ = new QCheckBox(QStringLiteral(u"搜索时加载图片"), this);
  images_check_->setObjectName(QStringLiteral("loadImagesCheck"));
  images_check_->setChecked(options.load_images);
  form->addRow(QStringLiteral(u"图片："), images_check_);

  problem_label_ = new QLabel(this);
  problem_label_->setObjectName(QStringLiteral("optionsProblemLabel"));
  problem_label_->setWordWrap(true);
  problem_label_->setVisible(false);
  column->addWidget(problem_label_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("optionsOkButton"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral(u"确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral(u"取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CrawlOptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CrawlOptionsDialog::reject);
  column->addWidget(buttons);
}

void CrawlOptionsDialog::accept() {
  const std::string proxy = proxy_edit_->text().trimmed().toStdString();
  if (!proxy.empty()) {
    try {
      ParseProxyAddress(proxy);
    } catch (const Error& e) {
      problem_label_->setText(browser::FromGbk(e.what()));
      problem_label_->setVisible(true);
      proxy_edit_->setFocus();
      return;
    }
  }
  options_.end_after_empty_pages = empty_pages_spin_->value();
  options_.pace_jitter = jitter_check_->isChecked();
  options_.proxy = proxy;
  options_.load_images = images_check_->isChecked();
  QDialog::accept();
}

}  // namespace quorvana::gui
