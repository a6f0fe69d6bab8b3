#include "results/list_export.h"

#include <array>
#include <string_view>

#include "io/error.h"
#include "io/text_file.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"

namespace quorvana {

using namespace text::literals;

namespace {

constexpr int kSubItemCount = CompanyRecord::kFieldCount - 1;

bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// A field fit for a "|"-separated line: whole characters are replaced, so a
// double-byte character never loses only its second byte.
std::string ListField(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < field.size() &&
        IsTrailByte(static_cast<unsigned char>(field[i + 1]))) {
      if (field[i + 1] == '|') {
        out.push_back(' ');
      } else {
        out.append(field, i, 2);
      }
      ++i;
    } else {
      out.push_back(c == '|' || c == '\r' || c == '\n' ? ' ' : static_cast<char>(c));
    }
  }
  return out;
}

// The first characters that make a spreadsheet read a cell as a formula.
bool StartsLikeFormula(const std::string& field) {
  return !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
}

// Worked on the GBK bytes: the quote is below every GBK second byte (0x40),
// so it is never part of a Chinese character, and the first byte of a field
// is a whole character when it is ASCII.
std::string CsvField(const std::string& gbk) {
  std::string quoted = StartsLikeFormula(gbk) ? "\"'" : "\"";
  for (char c : gbk) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

const std::string& ExportCaption(int column) {
  static const std::array<std::string, CompanyRecord::kFieldCount> captions = {
      "公司名称"_gbk, "联系人"_gbk,   "电话号码"_gbk, "手机号码"_gbk, "传真号码"_gbk,
      "互联网站"_gbk, "网络代码"_gbk, "邮编"_gbk,     "通讯地址"_gbk,
  };
  return captions.at(static_cast<std::size_t>(column));
}

std::string ColumnListFileName(int record_count) { return std::to_string(record_count) + ".txt"; }

void WriteColumnList(const std::string& path, const ResultsTable& table, int export_column) {
  if (export_column < 0 || export_column >= kSubItemCount) {
    throw Error("List index out of bounds (" + std::to_string(export_column) + ")");
  }
  io::AtomicFileWriter writer(path);
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    writer.WriteLine(table.Cell(row, export_column + 1));
  }
  writer.Commit();
}

std::string FullRecordLine(const CompanyRecord& record) {
  std::string line;
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    if (column > 0) line.push_back('|');
    line += ListField(record.Field(column));
  }
  return line;
}

void WriteFullRecordList(const std::string& path, const ResultsTable& table) {
  io::AtomicFileWriter writer(path);
  for (std::size_t row = 0; row < table.RowCount(); ++row)
    writer.WriteLine(FullRecordLine(table.Row(row)));
  writer.Commit();
}

void WriteCsv(const std::string& path, const ResultsTable& table) {
  io::AtomicFileWriter writer(path);
  writer.Write("\xEF\xBB\xBF");
  auto write_row = [&writer](auto field_at) {
    std::string line;
    for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
      if (column > 0) line.push_back(',');
      line += CsvField(field_at(column));
    }
    // One conversion per row: converting field by field costs several times more.
    writer.WriteLine(text::GbkToUtf8(line));
  };
  write_row([](int column) { return ExportCaption(column); });
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    write_row([&](int column) { return table.Cell(row, column); });
  }
  writer.Commit();
}

}  // namespace quorvana
