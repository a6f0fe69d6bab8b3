// The Excel workbook export, read back through unzip: every text comes back
// as it was and as a text cell, nothing is a formula, the header is the
// table's captions, and a failed write keeps the old file.
#include "results/xlsx_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "io/error.h"
#include "results/list_export.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "xlsx_reader.h"

namespace quorvana {
namespace {

using namespace text::literals;
using testing::ReadXlsxSheet;
using testing::TempDir;
using testing::XlsxSheet;

// Texts a spreadsheet would change if they were not text cells, and texts
// the XML must carry through its escapes.
CompanyRecord TrickyRecord() {
  CompanyRecord r;
  r.company_name = "深圳市<机械>&\"设备\"有限公司"_gbk;
  r.contact = "=1+1";
  r.phone = "+86 139 0000 0000";
  r.mobile = "0755";
  r.fax = "-";
  r.web_site = "@SUM(A1)";
  r.member_code = "_x0041_ _x00_ \x01\x1F";
  r.post_code = "518000";
  r.address = "一行\r\n二行 \t"_gbk;
  return r;
}

TEST(XlsxExportTest, EveryCellComesBackAsTheSameText) {
  ResultsTable table;
  table.AppendRecord(TrickyRecord());
  CompanyRecord sparse;
  sparse.company_name = "甲"_gbk;
  sparse.address = "乙"_gbk;
  table.AppendRecord(sparse);
  TempDir dir;
  WriteXlsx(dir.File("out.xlsx"), table);

  const XlsxSheet sheet = ReadXlsxSheet(dir.File("out.xlsx"));
  ASSERT_EQ(sheet.rows, 3);
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    EXPECT_EQ(sheet.cells.at({0, column}).text, text::GbkToUtf8(ExportCaption(column)));
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      const std::string& want = table.Cell(row, column);
      const auto it = sheet.cells.find({static_cast<int>(row) + 1, column});
      if (want.empty()) {
        EXPECT_TRUE(it == sheet.cells.end());
        continue;
      }
      ASSERT_TRUE(it != sheet.cells.end());
      EXPECT_EQ(it->second.text, text::GbkToUtf8(want));
      EXPECT_TRUE(it->second.shared);
      EXPECT_FALSE(it->second.formula);
    }
  }
  EXPECT_EQ(sheet.sheet_xml.find("<f>"), std::string::npos);
}

TEST(XlsxExportTest, HeaderIsBoldAndFrozenColumnsFitTheText) {
  ResultsTable table;
  CompanyRecord r;
  r.company_name = "深圳市宝安区某某精密机械设备有限公司"_gbk;  // 18 characters, 36 bytes
  r.address = std::string(500, 'x');
  table.AppendRecord(r);
  TempDir dir;
  WriteXlsx(dir.File("out.xlsx"), table);
  const XlsxSheet sheet = ReadXlsxSheet(dir.File("out.xlsx"));

  EXPECT_NE(sheet.sheet_xml.find(
                R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"),
            std::string::npos);
  // The header cells share a format of their own (bold), the rows none.
  EXPECT_NE(sheet.sheet_xml.find(R"(<c r="A1" s="1" t="s">)"), std::string::npos);
  EXPECT_NE(sheet.sheet_xml.find(R"(<c r="A2" t="s">)"), std::string::npos);

  auto width = [&](int column) {
    const std::string n = std::to_string(column + 1);
    std::smatch m;
    const std::regex col("<col min=\"" + n + "\" max=\"" + n + "\" width=\"([0-9.]+)\"");
    return std::regex_search(sheet.sheet_xml, m, col) ? std::stod(m[1]) : -1.0;
  };
  EXPECT_NEAR(width(0), XlsxColumnWidth(36), 1);
  EXPECT_NEAR(width(1), XlsxColumnWidth("联系人"_gbk.size()), 1);  // the caption is widest
  EXPECT_NEAR(width(8), XlsxColumnWidth(500), 1);
  EXPECT_GT(XlsxColumnWidth(36), XlsxColumnWidth(18));
  EXPECT_LT(XlsxColumnWidth(500), 100);
}

TEST(XlsxExportTest, FailedWriteThrowsAndKeepsTheOldFile) {
  ResultsTable table;
  table.AppendRecord(TrickyRecord());
  TempDir dir;
  dir.Write("out.xlsx", "old");
  {
    testing::FileSizeLimit limit(8);
    EXPECT_THROW(WriteXlsx(dir.File("out.xlsx"), table), Error);
  }
  // A cell longer than a spreadsheet holds: refused, not cut short.
  CompanyRecord too_long;
  too_long.address = std::string(32768, 'x');
  table.AppendRecord(too_long);
  EXPECT_THROW(WriteXlsx(dir.File("out.xlsx"), table), Error);
  // A folder in the way.
  std::filesystem::create_directory(dir.File("taken.xlsx"));
  EXPECT_THROW(WriteXlsx(dir.File("taken.xlsx"), ResultsTable{}), Error);

  EXPECT_EQ(dir.Read("out.xlsx"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace quorvana
