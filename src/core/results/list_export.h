// The list files that carry rows of the results table out of the program.
//
// Three forms, each written by temporary file and rename, so a failed write
// leaves an older file of that name as it was:
//   - a column list: one cell per row (the telephone or member-code list);
//   - a full-record list: the nine fields joined by "|", the input of the
//     field-selection converter;
//   - CSV for spreadsheets: UTF-8 with a byte-order mark and a header line,
//     every field quoted and none read as a formula (see WriteCsv).
// The rows are counted when the function runs, so rows appended while a save
// dialog was open are written too. Failures throw Error with the run-time's
// message.
#pragma once

#include <string>

#include "results/company_record.h"
#include "results/results_table.h"

namespace quorvana {

// The sub-item of each row that `ExportColumnList` writes (`ExportColumn`):
// sub-item k is record field k + 1.
enum ExportColumnId : int {
  kExportPhone = 1,
  kExportMobile = 2,
  kExportFax = 3,
  kExportWebSite = 4,
  kExportMemberCode = 5,
};

// The file name the save dialog proposes: RecordCount in decimal and ".txt".
std::string ColumnListFileName(int record_count);

// One line per row: the row's sub-item `export_column` (0..7; the commands
// use 1..5) as stored, CR LF after each line, an empty cell as an empty line.
// No header, no byte-order mark. Throws Error for a column outside 0..7
// before anything is written.
void WriteColumnList(const std::string& path, const ResultsTable& table, int export_column);

// The nine fields of `record` joined by "|". A "|", CR or LF inside a field
// becomes a blank, and so does a double-byte character whose second byte is
// "|", so that every row stays one line of exactly nine fields.
std::string FullRecordLine(const CompanyRecord& record);

// FullRecordLine of every row, CR LF after each, GBK as stored.
void WriteFullRecordList(const std::string& path, const ResultsTable& table);

// The results table's caption of record field `column` (0..8), GBK.
const std::string& ExportCaption(int column);

// UTF-8 with a byte-order mark; a header line of the nine column captions,
// then one line per row; CR LF line ends. Every field is quoted, its quotes
// doubled.
//
// Crawled text must not run when a spreadsheet opens the file: a field that
// starts with "=", "+", "-", "@", TAB or CR gets a single quote in front
// (inside its quotes), so the spreadsheet reads it as text. This holds for
// telephone numbers too: "+86-755-1234" or "-1-2" would otherwise be
// evaluated as a sum, and "+8613912345678" turned into a rounded number,
// which loses the number the user came for. The price is a visible "'"
// before such numbers in spreadsheets that do not hide it; the text after it
// is the field unchanged.
void WriteCsv(const std::string& path, const ResultsTable& table);

}  // namespace quorvana
