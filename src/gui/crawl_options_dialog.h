// The "搜索选项" dialog: the crawl options of crawl-options.conf
// (settings/crawl_options.h) in a form.
//
// It edits a copy of the options it was given; OK is refused (with the
// reason under the form) while the proxy address is not one the browser can
// use, so a bad proxy never reaches the file. Keys it does not show pass
// through unchanged. The owner writes and applies the options on accepted().
#pragma once

#include <QDialog>

#include "settings/crawl_options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace quorvana::gui {

class CrawlOptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CrawlOptionsDialog(const CrawlOptions& options, QWidget* parent = nullptr);

  // The options as the form holds them; valid once accepted.
  const CrawlOptions& options() const { return options_; }

  void accept() override;

 private:
  CrawlOptions options_;
  QSpinBox* empty_pages_spin_ = nullptr;
  QCheckBox* jitter_check_ = nullptr;
  QLineEdit* proxy_edit_ = nullptr;
  QCheckBox* images_check_ = nullptr;
  QLabel* problem_label_ = nullptr;
};

}  // namespace quorvana::gui
