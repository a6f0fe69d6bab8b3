// Reads back the first worksheet of an .xlsx workbook as the tests see it,
// through the `unzip` tool rather than the library that wrote it, so a test
// checks what a spreadsheet would find in the file.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace quorvana::testing {

struct XlsxCell {
  std::string text;      // UTF-8, XML entities and _xHHHH_ escapes decoded
  bool shared = false;   // t="s": a text cell from the shared strings
  bool formula = false;  // holds an <f> element

  bool operator==(const XlsxCell&) const = default;
};

struct XlsxSheet {
  std::map<std::pair<int, int>, XlsxCell> cells;  // by (row, column), both from 0
  std::string sheet_xml;                          // xl/worksheets/sheet1.xml as stored
  int rows = 0;                                   // one past the last row with a cell
};

// Throws std::runtime_error when the file is no workbook unzip can read.
XlsxSheet ReadXlsxSheet(const std::string& path);

}  // namespace quorvana::testing
