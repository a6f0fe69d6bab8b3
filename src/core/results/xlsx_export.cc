#include "results/xlsx_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "io/error.h"
#include "io/text_file.h"
#include "results/list_export.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

constexpr double kColumnMargin = 2;
constexpr double kMaxColumnWidth = 60;

// A temporary file in the target's folder, created empty with the mode of the
// file it will replace; removed again unless renamed over the target.
class TemporarySibling {
 public:
  explicit TemporarySibling(const std::string& target) : target_(target) {
    io::CheckCanReplace(target_);
    const std::string folder = io::FolderOf(target_);
    std::string pattern = folder + "." + target_.substr(folder.size()) + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) ThrowIoError(errno);
    path_ = pattern;
    struct stat st;
    ::fchmod(fd, ::stat(target_.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644);
    ::close(fd);
  }
  ~TemporarySibling() {
    if (!renamed_) ::unlink(path_.c_str());
  }
  TemporarySibling(const TemporarySibling&) = delete;
  TemporarySibling& operator=(const TemporarySibling&) = delete;

  const std::string& path() const { return path_; }

  // Puts the bytes the library wrote on disk, then renames over the target.
  void RenameOverTarget() {
    int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) ThrowIoError(errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL) ThrowIoError(err);
    if (std::rename(path_.c_str(), target_.c_str()) != 0) ThrowIoError(errno);
    renamed_ = true;
    io::SyncFolderOf(target_);
  }

 private:
  std::string target_;
  std::string path_;
  bool renamed_ = false;
};

// Frees a workbook that was not closed: a cell the format cannot hold stops
// the export before anything is written.
struct WorkbookDeleter {
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The cell text in UTF-8 as the file must hold it. A spreadsheet reads
// "_xHHHH_" in cell text as the character HHHH (the library writes control
// characters so); one that is part of the text itself has its "_" written as
// "_x005F_", so that it reads back as written.
std::string CellText(const std::string& gbk) {
  const std::string utf8 = text::GbkToUtf8(gbk);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.compare(i, 2, "_x") == 0 && i + 6 < utf8.size() && IsHex(utf8[i + 2]) &&
        IsHex(utf8[i + 3]) && IsHex(utf8[i + 4]) && IsHex(utf8[i + 5]) && utf8[i + 6] == '_') {
      out += "_x005F";
    }
    out += utf8[i];
  }
  return out;
}

void Check(lxw_error result) {
  if (result != LXW_NO_ERROR) throw Error(lxw_strerror(result));
}

}  // namespace

double XlsxColumnWidth(std::size_t gbk_bytes) {
  return std::min(static_cast<double>(gbk_bytes) + kColumnMargin, kMaxColumnWidth);
}

void WriteXlsx(const std::string& path, const ResultsTable& table) {
  TemporarySibling temp(path);
  WorkbookPtr workbook(workbook_new(temp.path().c_str()));
  if (!workbook) ThrowIoError(ENOMEM);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
  lxw_format* bold = workbook_add_format(workbook.get());
  if (!sheet || !bold) ThrowIoError(ENOMEM);
  format_set_bold(bold);

  std::array<std::size_t, CompanyRecord::kFieldCount> widest{};
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    const std::string& caption = ExportCaption(column);
    widest[static_cast<std::size_t>(column)] = caption.size();
    Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                                 CellText(caption).c_str(), bold));
  }
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
      const std::string& cell = table.Cell(row, column);
      std::size_t& width = widest[static_cast<std::size_t>(column)];
      width = std::max(width, cell.size());
      // Past the row limit the library refuses the cell: an error, not a short sheet.
      Check(worksheet_write_string(
          sheet, static_cast<lxw_row_t>(std::min<std::size_t>(row + 1, LXW_ROW_MAX)),
          static_cast<lxw_col_t>(column), CellText(cell).c_str(), nullptr));
    }
  }
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    const auto col = static_cast<lxw_col_t>(column);
    Check(worksheet_set_column(sheet, col, col,
                               XlsxColumnWidth(widest[static_cast<std::size_t>(column)]), nullptr));
  }
  worksheet_freeze_panes(sheet, 1, 0);

  // Closing writes the file and frees the workbook, whatever the outcome.
  errno = 0;
  lxw_error closed = workbook_close(workbook.release());
  if (closed != LXW_NO_ERROR) {
    if (errno != 0) ThrowIoError(errno);
    throw Error(lxw_strerror(closed));
  }
  temp.RenameOverTarget();
}

}  // namespace quorvana
