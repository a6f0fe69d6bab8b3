/*
 * Checks the text and CSV writers on a ResultsTable. It covers the one-column list, the nine-field
 * |-separated record line and list in GBK with CRLF, and the UTF-8 CSV with BOM, header and quoted
 * fields. It also checks that a failed write throws and leaves the old file unchanged. Record
 * fills every field with a tag and the column number, so each written cell shows the row and
 * column it came from.
 */
#include "results/list_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "io/error.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

using testing::TempDir;

// Fills each field with `tag` followed by its column number.
CompanyRecord Record(const std::string& tag) {
  CompanyRecord r;
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    r.Field(column) = tag + std::to_string(column);
  }
  return r;
}

// Three rows; the middle one has an empty telephone.
class ListExportTest : public ::testing::Test {
 protected:
  // The middle row's cleared phone should show as an empty line in the phone list and as an empty
  // field in full records.
  ListExportTest() {
    table_.AppendRecord(Record("甲"_gbk));
    CompanyRecord second = Record("乙"_gbk);
    second.phone.clear();
    table_.AppendRecord(second);
    table_.AppendRecord(Record("丙"_gbk));
  }

  TempDir dir_;
  ResultsTable table_;
};

TEST_F(ListExportTest, ColumnListWritesTheSelectedSubItemOfEveryRow) {
  struct Case {
    int column;
    std::string bytes;
  } cases[] = {
      {kExportPhone, "甲2\r\n\r\n丙2\r\n"_gbk},
      {kExportMobile, "甲3\r\n乙3\r\n丙3\r\n"_gbk},
      {kExportFax, "甲4\r\n乙4\r\n丙4\r\n"_gbk},
      {kExportWebSite, "甲5\r\n乙5\r\n丙5\r\n"_gbk},
      {kExportMemberCode, "甲6\r\n乙6\r\n丙6\r\n"_gbk},
  };
  // Each case rewrites list.txt; kExportPhone reads field 2, so the second row gives an empty
  // line.
  for (const Case& c : cases) {
    WriteColumnList(dir_.File("list.txt"), table_, c.column);
    EXPECT_EQ(dir_.Read("list.txt"), c.bytes) << "column " << c.column;
  }
  // ColumnListFileName appends .txt to any number, even one outside the row.
  EXPECT_EQ(ColumnListFileName(37), "37.txt");
}

TEST_F(ListExportTest, ColumnListRejectsAColumnOutsideTheRowBeforeWriting) {
  // Columns 8 and -1 are outside the row; the throw comes before list.txt exists, as the check
  // below shows.
  EXPECT_THROW(WriteColumnList(dir_.File("list.txt"), table_, 8), Error);
  EXPECT_THROW(WriteColumnList(dir_.File("list.txt"), table_, -1), Error);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("list.txt")));
}

TEST(FullRecordLineTest, EveryRowStaysNineFields) {
  CompanyRecord r;
  // An empty record still gives nine fields, which means eight separators.
  EXPECT_EQ(FullRecordLine(r), "||||||||");
  r.company_name = "a|b";
  r.contact = "张三\r\n李四"_gbk;
  r.address = "深圳\n"_gbk;
  // A | in a field becomes a space, as does each CR and LF, so \r\n becomes two spaces.
  EXPECT_EQ(FullRecordLine(r), "a b|张三  李四|||||||深圳 "_gbk);
  // A double-byte character whose second byte is "|" goes whole; other
  // double-byte characters, and a "|" after a lone lead byte, are kept apart.
  r = CompanyRecord{};
  r.company_name = "\x81|x\x81";
  r.contact = "\x81\x40";
  // The lead byte with its | becomes one space; the trailing lone 0x81 stays, and the separator
  // after it still splits the fields.
  EXPECT_EQ(FullRecordLine(r), " x\x81|\x81\x40|||||||");
}

TEST_F(ListExportTest, FullRecordListIsGbkWithCrLf) {
  WriteFullRecordList(dir_.File("all.txt"), table_);
  EXPECT_EQ(dir_.Read("all.txt"),
            "甲0|甲1|甲2|甲3|甲4|甲5|甲6|甲7|甲8\r\n"_gbk
            "乙0|乙1||乙3|乙4|乙5|乙6|乙7|乙8\r\n"_gbk
            "丙0|丙1|丙2|丙3|丙4|丙5|丙6|丙7|丙8\r\n"_gbk);
}

TEST(CsvTest, Utf8WithBomHeaderAndEveryFieldQuoted) {
  TempDir dir;
  ResultsTable table;
  CompanyRecord r;
  r.company_name = "深圳\"机械\""_gbk;
  r.contact = "a,b";
  r.phone = "1\r\n2";
  r.fax.push_back('\x81');  // half a character: replaced, the closing quote stays
  r.address = "plain";
  table.AppendRecord(r);
  WriteCsv(dir.File("out.csv"), table);
  // Header and fields are turned from GBK into UTF-8, quotes inside fields are doubled, and commas
  // and CRLF stay inside quotes.
  EXPECT_EQ(dir.Read("out.csv"),
            "\xEF\xBB\xBF"
            // 公司名称,联系人,电话号码,手机号码,传真号码,互联网站,网络代码,邮编,通讯地址 in UTF-8
            "\"\xE5\x85\xAC\xE5\x8F\xB8\xE5\x90\x8D\xE7\xA7\xB0\","
            "\"\xE8\x81\x94\xE7\xB3\xBB\xE4\xBA\xBA\","
            "\"\xE7\x94\xB5\xE8\xAF\x9D\xE5\x8F\xB7\xE7\xA0\x81\","
            "\"\xE6\x89\x8B\xE6\x9C\xBA\xE5\x8F\xB7\xE7\xA0\x81\","
            "\"\xE4\xBC\xA0\xE7\x9C\x9F\xE5\x8F\xB7\xE7\xA0\x81\","
            "\"\xE4\xBA\x92\xE8\x81\x94\xE7\xBD\x91\xE7\xAB\x99\","
            "\"\xE7\xBD\x91\xE7\xBB\x9C\xE4\xBB\xA3\xE7\xA0\x81\",\"\xE9\x82\xAE\xE7\xBC\x96\","
            "\"\xE9\x80\x9A\xE8\xAE\xAF\xE5\x9C\xB0\xE5\x9D\x80\"\r\n"
            "\"\xE6\xB7\xB1\xE5\x9C\xB3\"\"\xE6\x9C\xBA\xE6\xA2\xB0\"\"\",\"a,b\",\"1\r\n2\",\"\","
            "\"\xEF\xBF\xBD\",\"\",\"\",\"\",\"plain\"\r\n");
}

// What a spreadsheet would evaluate gets a "'" in front; everything else,
// telephone numbers that start with a digit among them, is left as it is.
TEST(CsvTest, NoFieldStartsAsAFormula) {
  struct Case {
    std::string field;
    std::string written;
  } cases[] = {
      {"=1+1", "\"'=1+1\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"+86 139 0000 0000", "\"'+86 139 0000 0000\""},
      {"+86-755-1234", "\"'+86-755-1234\""},
      {"-", "\"'-\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\t=1", "\"'\t=1\""},
      {"\r=1", "\"'\r=1\""},
      {"0755-1234 =1", "\"0755-1234 =1\""},
      {"0755", "\"0755\""},
      {"", "\"\""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ResultsTable table;
    CompanyRecord r;
    r.phone = c.field;
    table.AppendRecord(r);
    WriteCsv(dir.File("out.csv"), table);
    const std::string csv = dir.Read("out.csv");
    // Takes the data row after the header's CRLF; phone is its third field.
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    EXPECT_EQ(row, "\"\",\"\"," + c.written + ",\"\",\"\",\"\",\"\",\"\",\"\"\r\n") << c.field;
  }
}

TEST_F(ListExportTest, FailedWriteThrowsAndKeepsTheOldFile) {
  dir_.Write("list.txt", "old\r\n");
  {
    // With the size limit of 8 in place, each writer throws; afterwards the old text is intact and
    // the folder holds only list.txt.
    testing::FileSizeLimit limit(8);
    EXPECT_THROW(WriteColumnList(dir_.File("list.txt"), table_, kExportMobile), Error);
    EXPECT_THROW(WriteFullRecordList(dir_.File("list.txt"), table_), Error);
    EXPECT_THROW(WriteCsv(dir_.File("list.txt"), table_), Error);
  }
  EXPECT_EQ(dir_.Read("list.txt"), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

}  // namespace
}  // namespace quorvana
