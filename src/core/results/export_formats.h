// The export formats: one row per way the rows of the results table leave the
// program, read by the window's export commands and save dialog and by
// `quorvana-cli crawl --exports`.
//
// Two kinds: the whole-record formats (the "|" list the field converter
// reads, CSV and the Excel workbook for spreadsheets), offered together in one
// save dialog, and the column lists (telephone, mobile, fax, web site, member
// code), one column per file. Adding a format is adding a row here; the writers live in
// list_export.h and xlsx_export.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "results/results_table.h"

namespace quorvana {

enum class ExportKind { kAllRows, kColumn };

struct ExportFormat {
  std::string name;  // ASCII, for messages and lookups: "list", "csv", "phone", ...
  ExportKind kind;
  int column;                 // the sub-item a column list writes; -1 for whole records
  std::string dialog_filter;  // GBK, as the save dialog lists it: "Text files(*.txt)"
  std::string extension;      // without the dot
  std::string file_name;      // the name `quorvana-cli crawl --exports` writes it under
  // Writes every row of the table to `path`. Throws Error.
  std::function<void(const std::string& path, const ResultsTable& table)> write;
};

// Every format, in the order `--exports` writes them: the "|" list, CSV, the
// workbook, then the column lists by column.
const std::vector<ExportFormat>& ExportFormats();

// The column list of sub-item `column`; null when no format writes it.
const ExportFormat* ColumnExportFormat(int column);

// The whole-record formats, in the order of the save dialog's filters.
std::vector<const ExportFormat*> AllRowsExportFormats();

// The extension the save dialog adds when the user types none.
inline constexpr std::string_view kDefaultExportExtension = "txt";

// The whole-record format for the answer of the save dialog: the one of the
// chosen filter, unless the file name ends in the extension of another
// whole-record format. The default extension says nothing, since the dialog
// adds it by itself.
const ExportFormat& PickAllRowsFormat(int filter_index, std::string_view path);

}  // namespace quorvana
