// The directory file: reopening, foreign files, newer files, strangers' text
// and kills at the commits of an import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "directory/sqlite_database.h"
#include "directory_test_rows.h"
#include "io/crash_point.h"
#include "io/error.h"
#include "io/text_file.h"
#include "support/killed_child.h"
#include "support/temp_dir.h"

namespace quorvana::directory {
namespace {

using testing::Gbk;
using testing::MakeRow;

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DirectoryFile, KeepsWhatWasAddedAcrossOpenings) {
  quorvana::testing::TempDir dir;
  {
    CompanyDirectory directory(dir.File("directory.db"));
    directory.AddSource(MakeRow({.name = "甲公司", .phone = "0755-12345678"}));
  }
  CompanyDirectory directory(dir.File("directory.db"));
  EXPECT_EQ(directory.set_aside_path(), "");
  EXPECT_EQ(directory.CountMatching({}), 1);
  EXPECT_EQ(directory.CountMatching({.text = Gbk("甲")}), 1);
  SqliteDatabase raw(dir.File("directory.db"));
  EXPECT_EQ(raw.UserVersion(), CompanyDirectory::kSchemaVersion);
  SqliteStatement mode = raw.Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Bytes(0), "wal");
}

TEST(DirectoryFile, ForeignFilesAreSetAsideUntouched) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"text", [](const std::string& path) { io::WriteWholeFile(path, "not a database\n"); }},
      {"another program's database",
       [](const std::string& path) {
         SqliteDatabase other(path);
         other.Execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
       }},
      {"a damaged header",
       [](const std::string& path) {
         std::string bytes = "SQLite format 3";
         bytes.push_back('\0');
         bytes += std::string(200, '\xFF');
         io::WriteWholeFile(path, bytes);
       }},
  };
  for (const Case& c : cases) {
    quorvana::testing::TempDir dir;
    const std::string path = dir.File("directory.db");
    c.make(path);
    const std::string before = dir.Read("directory.db");
    std::string aside;
    {
      CompanyDirectory directory(path);
      aside = directory.set_aside_path();
      directory.AddSource(MakeRow({.name = "甲"}));
      EXPECT_EQ(directory.CountMatching({}), 1) << c.name;
    }
    ASSERT_NE(aside, "") << c.name;
    EXPECT_EQ(aside.rfind(path + ".unreadable-", 0), 0u) << aside;
    EXPECT_EQ(dir.Read(aside.substr(dir.path().size())), before) << c.name;
  }
}

TEST(DirectoryFile, AnEmptyFileBecomesTheDirectory) {
  quorvana::testing::TempDir dir;
  dir.Write("directory.db", "");
  CompanyDirectory directory(dir.File("directory.db"));
  EXPECT_EQ(directory.set_aside_path(), "");
  EXPECT_EQ(FilesIn(dir.path()),
            (std::vector<std::string>{"directory.db", "directory.db-shm", "directory.db-wal"}));
}

TEST(DirectoryFile, ANewerProgramsDirectoryIsRefusedAndLeftAlone) {
  quorvana::testing::TempDir dir;
  const std::string path = dir.File("directory.db");
  {
    CompanyDirectory directory(path);
    directory.AddSource(MakeRow({.name = "甲"}));
  }
  {
    SqliteDatabase raw(path);
    raw.SetUserVersion(CompanyDirectory::kSchemaVersion + 1);
  }
  EXPECT_THROW(CompanyDirectory directory(path), Error);
  SqliteDatabase raw(path);
  EXPECT_EQ(raw.UserVersion(), CompanyDirectory::kSchemaVersion + 1);
  EXPECT_EQ(FilesIn(dir.path()).front(), "directory.db");
}

// A directory written by the first schema opens, is migrated in place and
// keeps its companies, their reads and its search index.
TEST(DirectoryFile, AFirstSchemaDirectoryIsMigratedAndKeepsItsCompanies) {
  quorvana::testing::TempDir dir;
  const std::string path = dir.File("directory.db");
  {
    SqliteDatabase raw(path);
    raw.Execute(io::ReadWholeFile(QUORVANA_TEST_DATA "/directory_v1.sql").c_str());
    ASSERT_EQ(raw.UserVersion(), 1);
  }
  {
    CompanyDirectory directory(path);
    EXPECT_EQ(directory.set_aside_path(), "");
    EXPECT_EQ(directory.CountMatching({}), 2);
    EXPECT_EQ(directory.CountMatching({.text = Gbk("机械")}), 1);
    EXPECT_EQ(directory.CountMatching({.text = Gbk("东")}), 1);
    EXPECT_EQ(directory.ReadSources(1).size(), 1u);
    EXPECT_EQ(directory.ReadCompany(2).region, Gbk("广东省东莞市"));
    // The second schema's part works on the migrated file.
    directory.AddKnownPages({{Gbk("阿里巴巴"), "http://c.test/k"}});
    EXPECT_TRUE(directory.ContainsContactAddress(Gbk("阿里巴巴"), "http://c.test/k"));
    // Merging still finds the first schema's keys.
    const AddResult again = directory.AddSource(
        MakeRow({.name = "甲机械有限公司", .phone = "0755-12345678", .contact = "张三"}));
    EXPECT_EQ(again.company, 1);
    EXPECT_FALSE(again.new_company);
    EXPECT_EQ(directory.CheckIntegrity(), "");
  }
  SqliteDatabase raw(path);
  EXPECT_EQ(raw.UserVersion(), CompanyDirectory::kSchemaVersion);
}

// Known pages answer "is it known" on their own portal only, and make no
// company, read or search hit.
TEST(DirectoryFile, KnownPagesAreKnownButMakeNoCompany) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  directory.AddKnownPages({{Gbk("阿里巴巴"), "http://c.test/a"},
                           {Gbk("阿里巴巴"), "http://c.test/a"},
                           {Gbk("慧聪中国"), "http://c.test/b"},
                           {Gbk("慧聪中国"), ""}});
  EXPECT_TRUE(directory.ContainsContactAddress(Gbk("阿里巴巴"), "http://c.test/a"));
  EXPECT_TRUE(directory.ContainsContactAddress(Gbk("慧聪中国"), "http://c.test/b"));
  EXPECT_FALSE(directory.ContainsContactAddress(Gbk("慧聪中国"), "http://c.test/a"));
  EXPECT_FALSE(directory.ContainsContactAddress(Gbk("慧聪中国"), ""));
  EXPECT_EQ(directory.CountMatching({}), 0);
  EXPECT_EQ(directory.CountMatching({.text = "c.test"}), 0);
  EXPECT_EQ(directory.Stats().sources, 0);
  // A crawl that reads the page later makes its company as any read does.
  EXPECT_TRUE(
      directory.AddSource(MakeRow({.portal = "阿里巴巴", .page = "http://c.test/a", .name = "甲"}))
          .new_company);
}

TEST(DirectoryFile, StrangersTextIsStoredAndFoundVerbatim) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  CompanyRecord record;
  record.company_name = Gbk("甲'); DROP TABLE companies; --公司");
  // Stored and found whole, though the search index reads a field only up to
  // a NUL, as SQLite's own check of it does.
  record.contact = std::string("a\"c\0b", 5);
  record.phone = "0755' OR '1'='1";
  record.mobile = "\"\" AND NOT \"x\" NEAR(";
  record.fax = "f\x02g\x03h";  // the index's own marks, as text
  record.web_site = "%_\\*";
  record.address = Gbk("深圳市；SELECT * FROM sources;");
  SourceRow row;
  row.portal = Gbk("阿里巴巴'");
  row.keyword = "k\" OR 1";
  row.contact_address = "http://x/?a='1'";
  row.record = record;
  const AddResult added = directory.AddSource(row);

  EXPECT_EQ(directory.ReadCompany(added.company).record, record);
  EXPECT_EQ(directory.ReadCompany(added.company).portals, std::vector<std::string>{row.portal});
  for (const std::string& query :
       {Gbk("DROP TABLE"), std::string("'"), std::string("a\"c"), std::string("c\0b", 3),
        std::string("f\x02g"), std::string("g\x03h"), std::string("' OR '"), std::string("NEAR("),
        Gbk("；SELECT"), std::string("\"\" AND")}) {
    EXPECT_EQ(directory.CountMatching({.text = query}), 1) << query;
    EXPECT_EQ(directory.MatchingIds({.text = query}).size(), 1u) << query;
  }
  EXPECT_EQ(directory.CountMatching({.text = "%_"}), 0);  // the web site is not searched
  EXPECT_EQ(directory.CountMatching({.portal = row.portal, .keyword = row.keyword}), 1);
  EXPECT_TRUE(directory.ContainsContactAddress(row.portal, row.contact_address));
  EXPECT_EQ(directory.Stats().companies, 1);
  EXPECT_EQ(directory.CheckIntegrity(), "");
}

// An import as batches of reads, each its own transaction, as a long import
// keeps its progress. Some reads merge with those of an earlier batch.
constexpr int kImportBatches = 6;
constexpr int kImportBatchRows = 20;

SourceRow ImportRow(int n) {
  return MakeRow({.name = "公司" + std::to_string(n % 45),
                  .phone = "0755-" + std::to_string(20000000 + n % 30),
                  .contact = "张" + std::to_string(n),
                  .address = "深圳市宝安区"});
}

// Imports batches [first, kImportBatches) as quorvana-cli does a file;
// `after_batch` hears of each batch committed.
void ImportBatches(CompanyDirectory& directory, int first,
                   const std::function<void(int batch)>& after_batch = {}) {
  for (int batch = first; batch < kImportBatches; ++batch) {
    int n = batch * kImportBatchRows;
    directory.BeginBatch();
    directory.AddToBatch([&](SourceRow& row) {
      if (n == (batch + 1) * kImportBatchRows) return false;
      row = ImportRow(n++);
      return true;
    });
    directory.CommitBatch();
    if (after_batch) after_batch(batch);
  }
}

// Everything the directory holds, company by company in first-seen order,
// each with its reads.
std::vector<std::string> DirectoryDump(CompanyDirectory& directory) {
  std::vector<std::string> lines;
  auto fields = [](const CompanyRecord& record) {
    std::string text;
    for (int i = 0; i < CompanyRecord::kFieldCount; ++i) text += record.Field(i) + "|";
    return text;
  };
  for (const std::int64_t id : directory.MatchingIds({})) {
    const DirectoryCompany company = directory.ReadCompany(id);
    lines.push_back("company " + fields(company.record) + company.region + " " +
                    std::to_string(company.reads) + " " + std::to_string(company.first_seen));
    for (const SourceRow& source : directory.ReadSources(id)) {
      lines.push_back("  read " + fields(source.record) + std::to_string(source.seen));
    }
  }
  return lines;
}

// A child imports and is killed at every directory commit, before or after
// its COMMIT, from the file's making on. The file then opens as the
// directory and passes its checks, and holds exactly the batches committed
// before the kill: the directory an import of those alone makes. Importing
// the rest makes the directory of an uninterrupted import.
TEST(DirectoryFile, AKillAtAnImportsCommitKeepsExactlyTheBatchesCommitted) {
  // The uninterrupted import: the directory after each batch, and the
  // commit that kept it.
  std::vector<std::vector<std::string>> after_batches;
  std::vector<long> batch_commit;
  quorvana::testing::Passings passings{};
  {
    quorvana::testing::TempDir dir;
    io::ArmCrashPoint(io::CrashSite::kCommitBefore, 0);
    CompanyDirectory directory(dir.File("directory.db"));
    after_batches.push_back(DirectoryDump(directory));
    ImportBatches(directory, 0, [&](int) {
      batch_commit.push_back(io::CrashPointPassings(io::CrashSite::kCommitBefore));
      passings = quorvana::testing::CountPassings();
      after_batches.push_back(DirectoryDump(directory));
    });
    ASSERT_EQ(directory.Stats().sources, kImportBatches * kImportBatchRows);
    ASSERT_LT(directory.Stats().companies, directory.Stats().sources);  // some merged
  }
  struct ImportLanding {
    int batches = 0;  // batches the child saw committed
  };
  quorvana::testing::SharedMemory<ImportLanding> landing;
  quorvana::testing::LandingTally tally;
  for (const quorvana::testing::KillPoint& point : quorvana::testing::KillSweep(
           passings, {io::CrashSite::kCommitBefore, io::CrashSite::kCommitAfter}, 1000, 0, 0)) {
    SCOPED_TRACE(::testing::Message()
                 << quorvana::testing::SiteName(point.site) << " " << point.nth);
    quorvana::testing::TempDir dir;
    landing.Clear();
    ASSERT_TRUE(quorvana::testing::RunKilledChild([&] {
      io::ArmCrashPoint(point.site, point.nth);
      CompanyDirectory directory(dir.File("directory.db"));
      ImportBatches(directory, 0, [&](int batch) { landing->batches = batch + 1; });
    }));
    // The commits that had begun by the kill, and those of them done.
    const bool committed = point.site == io::CrashSite::kCommitAfter;
    const auto kept =
        static_cast<int>(std::count_if(batch_commit.begin(), batch_commit.end(), [&](long commit) {
          return commit < point.nth || (committed && commit == point.nth);
        }));
    SCOPED_TRACE(::testing::Message() << "landed with " << kept << " batches kept");
    ASSERT_GE(kept, landing->batches);
    if (kept == 0) {
      ++tally.before;
    } else if (kept == kImportBatches) {
      ++tally.after;
    } else {
      ++tally.midway;
    }

    CompanyDirectory directory(dir.File("directory.db"));
    EXPECT_EQ(directory.set_aside_path(), "");
    EXPECT_EQ(directory.CheckIntegrity(), "");
    EXPECT_EQ(directory.Stats().sources, kept * kImportBatchRows);
    EXPECT_EQ(DirectoryDump(directory), after_batches[kept]);
    // The search index holds every company kept.
    EXPECT_EQ(directory.CountMatching({.text = Gbk("宝安")}), directory.Stats().companies);
    ImportBatches(directory, kept);
    EXPECT_EQ(DirectoryDump(directory), after_batches.back());
    EXPECT_EQ(directory.CheckIntegrity(), "");
    EXPECT_EQ(directory.CountMatching({.text = Gbk("宝安")}), directory.Stats().companies);
  }
  tally.Print("import", "batch kept");
  EXPECT_GT(tally.midway, tally.total() / 2);
}

}  // namespace
}  // namespace quorvana::directory
