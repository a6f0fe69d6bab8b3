// The Excel workbook export: every row of the results table in one worksheet,
// for users who open the records in a spreadsheet.
//
// Each cell is a text cell, so nothing a portal wrote is evaluated or turned
// into a number: "=1+1" stays that text, "0755" keeps its zero and "+86 139"
// its plus. The header row holds the results table's captions, bold and
// frozen; each column is as wide as its widest text (up to a limit). The
// workbook is written to a temporary file beside the target and renamed over
// it when complete, so a failed write leaves an older file as it was.
#pragma once

#include <string>

#include "results/results_table.h"

namespace quorvana {

// Writes the header and every row of `table` to `path` as an .xlsx workbook,
// text converted from GBK to UTF-8. Throws Error, with the run-time's message
// for file faults or the library's for limits of the format (a cell of more
// than 32767 characters, more than 1048575 rows); the target is then left as
// it was.
void WriteXlsx(const std::string& path, const ResultsTable& table);

// The width of a column, in the widths of a digit, for its widest text of
// `gbk_bytes` bytes: a Chinese character is two bytes and shows two digits
// wide. A margin added, clamped to a width that still fits on a screen.
double XlsxColumnWidth(std::size_t gbk_bytes);

}  // namespace quorvana
