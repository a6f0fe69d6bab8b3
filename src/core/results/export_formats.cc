/*
 * Builds the static export-format table once, on first use, and answers lookups over it with
 * pointers into that table, which stay valid for the program's life. Column formats come from
 * ColumnList, which captures the column in its writer lambda. The whole-record formats point
 * straight at the list, CSV and workbook writers. PickAllRowsFormat lets a typed extension
 * override the save dialog's chosen filter.
 */
#include "results/export_formats.h"

#include "results/list_export.h"
#include "results/xlsx_export.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana {

using namespace text::literals;

namespace {

ExportFormat ColumnList(std::string name, int column) {
  return {std::move(name),
          ExportKind::kColumn,
          column,
          "Text files(*.txt)",
          "txt",
          "column" + std::to_string(column) + ".txt",
          [column](const std::string& path, const ResultsTable& table) {
            WriteColumnList(path, table, column);
          }};
}

// Compares case-insensitively: "a.TXT" ends with extension "txt", but a bare "txt" does not,
// because the dot must be there.
bool EndsWithExtension(std::string_view path, const std::string& extension) {
  const std::string suffix = "." + extension;
  return path.size() >= suffix.size() &&
         text::AsciiLower(path.substr(path.size() - suffix.size())) == suffix;
}

}  // namespace

const std::vector<ExportFormat>& ExportFormats() {
  static const std::vector<ExportFormat> formats = {
      {"list", ExportKind::kAllRows, -1, "名录列表，“|”分隔 (*.txt)"_gbk, "txt", "list.txt",
       WriteFullRecordList},
      {"csv", ExportKind::kAllRows, -1, "CSV 表格 (*.csv)"_gbk, "csv", "records.csv", WriteCsv},
      {"xlsx", ExportKind::kAllRows, -1, "Excel 工作簿 (*.xlsx)"_gbk, "xlsx", "records.xlsx",
       WriteXlsx},
      ColumnList("phone", kExportPhone),
      ColumnList("mobile", kExportMobile),
      ColumnList("fax", kExportFax),
      ColumnList("web-site", kExportWebSite),
      ColumnList("member-code", kExportMemberCode),
  };
  return formats;
}

const ExportFormat* ColumnExportFormat(int column) {
  for (const ExportFormat& format : ExportFormats()) {
    if (format.kind == ExportKind::kColumn && format.column == column) return &format;
  }
  return nullptr;
}

std::vector<const ExportFormat*> AllRowsExportFormats() {
  std::vector<const ExportFormat*> formats;
  for (const ExportFormat& format : ExportFormats()) {
    if (format.kind == ExportKind::kAllRows) formats.push_back(&format);
  }
  return formats;
}

const ExportFormat& PickAllRowsFormat(int filter_index, std::string_view path) {
  const std::vector<const ExportFormat*> formats = AllRowsExportFormats();
  for (const ExportFormat* format : formats) {
    // The default extension is skipped because the dialog appends it by itself. So "out.csv" picks
    // CSV whatever filter was chosen, while "out.txt" keeps the filter's format.
    if (format->extension != kDefaultExportExtension &&
        EndsWithExtension(path, format->extension)) {
      return *format;
    }
  }
  // An out-of-range filter index, such as -1, falls back to the first whole-record format, the "|"
  // list.
  const bool known = filter_index >= 0 && filter_index < static_cast<int>(formats.size());
  return *formats[known ? static_cast<std::size_t>(filter_index) : 0];
}

}  // namespace quorvana
