/*
 * Builds the field converter's dialog and runs it. Nine check boxes in a three-column grid set
 * FieldSelection::ticked, and an editable combo box gives the separator. ConvertFields packs both
 * into a tools::FieldSelection, asks for the two files and runs tools::ConvertFieldList under the
 * wait cursor. It then writes the returned count into the count box. The order of the boxes is the
 * index into ticked, so kCaptions, kBoxNames and that array must stay in step.
 */
#include "gui/tools/field_converter_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "browser/gbk_qt.h"
#include "tools/field_converter.h"

namespace quorvana::gui {

using browser::ToGbk;

FieldConverterWindow::FieldConverterWindow(Dialogs& dialogs, QWidget* parent)
    : ToolWindow(dialogs, parent, "fieldConverterWindow", QStringLiteral(u"数据格式转换工具"),
                 QSize(305, 248), QStringLiteral("Text Files(*.txt)|*.txt")) {
  QToolButton* button =
      AddRunButton(QStringLiteral(u"转换名录数据格式项"), QStyle::SP_FileDialogDetailedView);
  // These titles change only this window's copies of the dialog settings that ToolWindow prepared.
  open_dialog_.title = QStringLiteral(u"打开所有数据项的名录列表文件");
  save_dialog_.title = QStringLiteral(u"导出为分项数据的名录列表文件");

  // Caption k and object name k belong to box k. The box goes to grid row k / 3, column k % 3, so
  // box 4, 传真号码, sits at row 1, column 1.
  static const char16_t* const kCaptions[9] = {u"公司名称", u"联系人",   u"电话号码",
                                               u"手机号码", u"传真号码", u"互联网站",
                                               u"网络代码", u"邮政编码", u"通讯地址"};
  static const char* const kBoxNames[9] = {"companyNameCheck", "contactCheck",  "phoneCheck",
                                           "mobileCheck",      "faxCheck",      "webSiteCheck",
                                           "memberCodeCheck",  "postCodeCheck", "addressCheck"};
  auto* fields = new QGridLayout();
  for (int k = 0; k < 9; ++k) {
    boxes_[k] = new QCheckBox(QString::fromUtf16(kCaptions[k]), this);
    boxes_[k]->setObjectName(QLatin1String(kBoxNames[k]));
    fields->addWidget(boxes_[k], k / 3, k % 3);
  }

  auto* count_label = new QLabel(QStringLiteral(u"总数："), this);
  count_label->setObjectName(QStringLiteral("countCaption"));
  count_ = new QLineEdit(QStringLiteral("0"), this);
  count_->setObjectName(QStringLiteral("countEdit"));
  auto* count_row = new QHBoxLayout();
  count_row->addWidget(count_label);
  count_row->addWidget(count_, 1);

  auto* separator_label = new QLabel(QStringLiteral(u"数据项分隔符号："), this);
  separator_label->setObjectName(QStringLiteral("separatorCaption"));
  separator_ = new QComboBox(this);
  separator_->setObjectName(QStringLiteral("separatorCombo"));
  // currentText returns the edited text, so a typed separator of any length is passed to ToGbk
  // even though it never joins the list.
  separator_->setEditable(true);
  // Typed separators are used as they are, not collected into the list.
  separator_->setInsertPolicy(QComboBox::NoInsert);
  separator_->addItems({QStringLiteral("|"), QStringLiteral(";"), QStringLiteral(","),
                        QStringLiteral(":"), QStringLiteral("#"), QStringLiteral("&")});
  // Starts on "|", the first item, so a run without any choice uses that separator.
  separator_->setCurrentIndex(0);
  auto* separator_row = new QHBoxLayout();
  separator_row->addWidget(separator_label);
  separator_row->addWidget(separator_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(button);
  layout->addLayout(fields);
  layout->addLayout(count_row);
  layout->addLayout(separator_row);
  layout->addStretch(1);
}

void FieldConverterWindow::ConvertFields() {
  tools::FieldSelection selection;
  selection.separator = ToGbk(separator_->currentText());
  // Box k sets ticked[k]; both arrays hold nine entries, matching the loop bound.
  for (int k = 0; k < 9; ++k) selection.ticked[k] = boxes_[k]->isChecked();

  const auto files = AskForFiles();
  if (!files) return;
  // The count is 64-bit, and QString::number prints it in full.
  std::int64_t count = 0;
  bool from_utf8 = false;
  const bool done = RunGuarded([&] {
    count = tools::ConvertFieldList(files->input, files->output, selection,
                                    tools::ListEncoding::kGbk, &from_utf8);
  });
  // The count changes only when the whole output is in place.
  if (!done) return;
  count_->setText(QString::number(count));
  if (from_utf8) TellUtf8Input();
}

}  // namespace quorvana::gui
