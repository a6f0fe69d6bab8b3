// The table of export formats: each row's writer gives the bytes of the
// writer it names, the batch file names stay as they are, and the save
// dialog's answer picks the whole-record format.
#include "results/export_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/list_export.h"
#include "results/xlsx_export.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"
#include "xlsx_reader.h"

namespace quorvana {
namespace {

using namespace text::literals;
using testing::ReadXlsxSheet;
using testing::TempDir;

TEST(ExportFormatsTest, BatchFileNamesInWritingOrder) {
  std::vector<std::string> names;
  for (const ExportFormat& format : ExportFormats()) names.push_back(format.file_name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"list.txt", "records.csv", "records.xlsx", "column1.txt",
                                      "column2.txt", "column3.txt", "column4.txt", "column5.txt"}));
}

TEST(ExportFormatsTest, EachFormatWritesWhatItsWriterWrites) {
  ResultsTable table;
  CompanyRecord r;
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    r.Field(column) = "甲|,"_gbk + std::to_string(column);
  }
  table.AppendRecord(r);
  table.AppendRecord({});
  TempDir dir;
  for (const ExportFormat& format : ExportFormats()) {
    SCOPED_TRACE(format.name);
    format.write(dir.File("by_table"), table);
    if (format.name == "list") {
      WriteFullRecordList(dir.File("direct"), table);
    } else if (format.name == "csv") {
      WriteCsv(dir.File("direct"), table);
    } else if (format.name == "xlsx") {
      // A workbook holds its time of writing: compare what it holds.
      WriteXlsx(dir.File("direct"), table);
      EXPECT_EQ(ReadXlsxSheet(dir.File("by_table")).cells, ReadXlsxSheet(dir.File("direct")).cells);
      continue;
    } else {
      ASSERT_EQ(format.kind, ExportKind::kColumn);
      ASSERT_EQ(ColumnExportFormat(format.column), &format);
      WriteColumnList(dir.File("direct"), table, format.column);
    }
    EXPECT_EQ(dir.Read("by_table"), dir.Read("direct"));
  }
  EXPECT_EQ(ColumnExportFormat(0), nullptr);
}

TEST(ExportFormatsTest, SaveDialogFiltersOfTheWholeRecordFormats) {
  std::vector<std::string> filters;
  for (const ExportFormat* format : AllRowsExportFormats())
    filters.push_back(format->dialog_filter);
  EXPECT_EQ(filters,
            (std::vector<std::string>{"名录列表，“|”分隔 (*.txt)"_gbk, "CSV 表格 (*.csv)"_gbk,
                                      "Excel 工作簿 (*.xlsx)"_gbk}));
  EXPECT_EQ(ColumnExportFormat(kExportMemberCode)->dialog_filter, "Text files(*.txt)");
}

TEST(ExportFormatsTest, DialogAnswerPicksTheWholeRecordFormat) {
  struct Case {
    int filter;
    const char* path;
    const char* format;
  } cases[] = {
      {0, "/d/a.txt", "list"}, {1, "/d/a.csv", "csv"},
      {0, "/d/a.CSV", "csv"},  // the typed extension wins over the filter
      {1, "/d/a.txt", "csv"},  // the dialog's own default extension does not
      {1, "/d/a", "csv"},      {-1, "/d/a", "list"},
      {2, "/d/a.txt", "xlsx"}, {0, "/d/a.XLSX", "xlsx"},
      {7, "/d/csv", "list"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickAllRowsFormat(c.filter, c.path).name, c.format) << c.filter << " " << c.path;
  }
}

}  // namespace
}  // namespace quorvana
