// Prints the first worksheet of an .xlsx workbook as the crawl's rows are
// written: each row's cells joined by ";", GBK, CR LF; a cell that is not a
// text cell, or holds a formula, is marked. For shell tests of the export.
//
// usage: xlsx_rows FILE.xlsx COLUMNS
#include <cstdio>
#include <exception>
#include <string>

#include "text/encoding.h"
#include "xlsx_reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xlsx_rows FILE.xlsx COLUMNS\n");
    return 2;
  }
  try {
    const quorvana::testing::XlsxSheet sheet = quorvana::testing::ReadXlsxSheet(argv[1]);
    const int columns = std::stoi(argv[2]);
    for (int row = 0; row < sheet.rows; ++row) {
      std::string line;
      for (int column = 0; column < columns; ++column) {
        if (column > 0) line += ';';
        auto it = sheet.cells.find({row, column});
        if (it == sheet.cells.end()) continue;
        if (!it->second.shared || it->second.formula) line += "<not text>";
        line += it->second.text;
      }
      const std::string gbk = quorvana::text::Utf8ToGbk(line) + "\r\n";
      std::fwrite(gbk.data(), 1, gbk.size(), stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xlsx_rows: %s\n", e.what());
    return 1;
  }
  return 0;
}
