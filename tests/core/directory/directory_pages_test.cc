// Reading the whole directory page by page, by position in first-seen order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "directory_test_rows.h"
#include "io/error.h"
#include "support/temp_dir.h"

namespace quorvana::directory {
namespace {

using testing::MakeRow;

TEST(DirectoryPages, IdsByPositionFollowTheFirstSeenOrder) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File(CompanyDirectory::kFileName));
  // Added newest first, two on the same second: ids run against the order.
  const std::int64_t seen[] = {900, 500, 500, 300, 100, 700, 200};
  int n = 0;
  for (std::int64_t s : seen) {
    // Appended: GCC 12 warns wrongly on "p" + std::to_string(n).
    std::string page = "p";
    page += std::to_string(n);
    std::string name = "company ";
    name += std::to_string(n++);
    directory.AddSource(MakeRow({.page = page, .seen = s, .name = name}));
  }
  const std::vector<std::int64_t> all = directory.MatchingIds({});
  ASSERT_EQ(all.size(), 7U);

  std::vector<std::int64_t> paged;
  for (std::int64_t first = 0; first < 9; first += 3) {
    const std::vector<std::int64_t> page = directory.IdsInFirstSeenOrder(first, 3);
    paged.insert(paged.end(), page.begin(), page.end());
  }
  EXPECT_EQ(paged, all);
  EXPECT_EQ(directory.IdsInFirstSeenOrder(6, 10), std::vector<std::int64_t>{all[6]});
  EXPECT_TRUE(directory.IdsInFirstSeenOrder(7, 3).empty());
  EXPECT_TRUE(directory.IdsInFirstSeenOrder(-1, 3).empty());
  EXPECT_TRUE(directory.IdsInFirstSeenOrder(0, 0).empty());
}

// A page read in one go is what reading each company gives, in the order
// asked; one gone company fails the page rather than shifting the rest.
TEST(DirectoryPages, ReadCompaniesReadsEachInTheOrderAsked) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File(CompanyDirectory::kFileName));
  directory.AddSource(MakeRow({.portal = "甲", .keyword = "机械", .page = "a", .name = "一"}));
  // One company of two portals: its lists come along.
  directory.AddSource(MakeRow(
      {.portal = "乙", .keyword = "模具", .page = "b", .name = "二", .phone = "0755-1234567"}));
  directory.AddSource(
      MakeRow({.portal = "丙", .page = "c", .name = "二", .phone = "0755-1234567"}));
  const std::vector<std::int64_t> ids = directory.MatchingIds({});
  ASSERT_EQ(ids.size(), 2U);
  const std::vector<std::int64_t> asked = {ids[1], ids[0], ids[1]};
  const std::vector<DirectoryCompany> read = directory.ReadCompanies(asked);
  ASSERT_EQ(read.size(), asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const DirectoryCompany one = directory.ReadCompany(asked[i]);
    EXPECT_EQ(read[i].id, asked[i]);
    EXPECT_EQ(read[i].record, one.record);
    EXPECT_EQ(read[i].portals, one.portals);
    EXPECT_EQ(read[i].keywords, one.keywords);
  }
  EXPECT_EQ(read[0].portals.size(), 2U);
  EXPECT_TRUE(directory.ReadCompanies({}).empty());
  EXPECT_THROW(directory.ReadCompanies({ids[0], ids.back() + 1, ids[1]}), Error);
  // The failed page left no read open: a write still goes through.
  directory.AddSource(MakeRow({.page = "d", .name = "四"}));
  EXPECT_EQ(directory.CountMatching({}), 3);
}

// The count on a connection of its own sees what the writer committed, not
// what its open transaction holds, and gives nothing once told to stop.
TEST(DirectoryPages, CountOnAConnectionOfItsOwn) {
  quorvana::testing::TempDir dir;
  const std::string path = dir.File(CompanyDirectory::kFileName);
  CompanyDirectory directory(path);
  for (int i = 0; i < 5; ++i) {
    std::string page = "p";
    page += std::to_string(i);
    directory.AddSource(MakeRow({.page = page, .name = page}));
  }
  std::atomic<bool> stop{false};
  EXPECT_EQ(CompanyDirectory::CountCompaniesAt(path, stop), 5);
  directory.BeginBatch();
  directory.AddSource(MakeRow({.page = "p5", .name = "p5"}));
  EXPECT_EQ(CompanyDirectory::CountCompaniesAt(path, stop), 5);
  directory.CommitBatch();
  EXPECT_EQ(CompanyDirectory::CountCompaniesAt(path, stop), 6);
  stop = true;
  EXPECT_EQ(CompanyDirectory::CountCompaniesAt(path, stop), std::nullopt);
  EXPECT_THROW(CompanyDirectory::CountCompaniesAt(dir.File("none.db"), stop), Error);
}

}  // namespace
}  // namespace quorvana::directory
