// Reading the whole directory page by page, by position in first-seen order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "directory_test_rows.h"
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

}  // namespace
}  // namespace quorvana::directory
