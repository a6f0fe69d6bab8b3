// The text search finds exactly the companies with a field that holds the
// text: checked against a plain contains over a generated set.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "directory/search_grams.h"
#include "directory_test_rows.h"
#include "support/temp_dir.h"

namespace quorvana::directory {
namespace {

using testing::Gbk;

// Few characters, so that one-, two- and three-character queries hit often
// and pairs stand apart in many fields. "机械" holds the bytes of "倒"
// across its characters.
const std::vector<std::string> kHan = {"机", "械", "公", "司", "深", "圳", "东", "莞", "模", "具"};
const std::vector<std::string> kAscii = {"A", "b", "7", "3", "-", " ", "'"};

std::string RandomText(std::mt19937& random, int max_length, bool digits_only) {
  std::uniform_int_distribution<int> length(0, max_length);
  std::string utf8;
  for (int i = length(random); i > 0; --i) {
    if (digits_only) {
      utf8 += static_cast<char>('0' + random() % 10);
    } else if (random() % 4 == 0) {
      utf8 += kAscii[random() % kAscii.size()];
    } else {
      utf8 += kHan[random() % kHan.size()];
    }
  }
  return utf8;
}

bool AnyFieldHolds(const CompanyRecord& record, const std::string& gbk_query) {
  for (int field : {0, 1, 2, 3, 4, 8}) {
    if (FieldContains(record.Field(field), gbk_query)) return true;
  }
  return false;
}

class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::make_unique<CompanyDirectory>(dir_.File("directory.db"));
    std::mt19937 random(20);
    directory_->BeginBatch();
    for (int i = 0; i < 400; ++i) {
      SourceRow row;
      row.seen = 1000 + (i * 7919) % 400;  // first-seen order differs from insert order
      row.record.company_name = Gbk(RandomText(random, 6, false));
      row.record.contact = Gbk(RandomText(random, 3, false));
      row.record.phone = RandomText(random, 12, true);
      row.record.mobile = i % 3 == 0 ? RandomText(random, 11, true) : "";
      row.record.fax = i % 5 == 0 ? RandomText(random, 8, true) : "";
      row.record.web_site = Gbk(RandomText(random, 5, false));  // not searched
      row.record.address = Gbk(RandomText(random, 8, false));
      const AddResult added = directory_->AddSource(row);
      if (added.new_company) expected_rows_.push_back({row.seen, added.company, row.record});
    }
    directory_->CommitBatch();
  }

  // The companies a plain scan finds, in first-seen order.
  std::vector<std::int64_t> BruteForce(const std::string& gbk_query) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    for (const Expected& e : expected_rows_) {
      // A company is its single source here: names repeat without numbers shared.
      if (AnyFieldHolds(e.record, gbk_query)) found.emplace_back(e.seen, e.id);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::int64_t> ids;
    for (const auto& f : found) ids.push_back(f.second);
    return ids;
  }

  void ExpectExact(const std::string& utf8_query) {
    const std::string query = Gbk(utf8_query);
    const std::vector<std::int64_t> expected = BruteForce(query);
    EXPECT_EQ(directory_->MatchingIds({.text = query}), expected) << utf8_query;
    EXPECT_EQ(directory_->CountMatching({.text = query}),
              static_cast<std::int64_t>(expected.size()))
        << utf8_query;
    ++queries_;
    if (!expected.empty()) ++queries_with_hits_;
  }

  struct Expected {
    std::int64_t seen;
    std::int64_t id;
    CompanyRecord record;
  };
  quorvana::testing::TempDir dir_;
  std::unique_ptr<CompanyDirectory> directory_;
  std::vector<Expected> expected_rows_;
  int queries_ = 0;
  int queries_with_hits_ = 0;
};

TEST_F(DirectorySearchTest, ChineseQueriesOfOneTwoAndMoreCharacters) {
  // Every row is a company of its own, so the plain scan sees what is stored.
  ASSERT_EQ(expected_rows_.size(), 400u);
  std::mt19937 random(7);
  for (const std::string& c : kHan) ExpectExact(c);
  for (const std::string& a : kHan) {
    for (const std::string& b : kHan) ExpectExact(a + b);
  }
  for (int i = 0; i < 150; ++i) {
    std::string query;
    for (int n = 3 + i % 3; n > 0; --n) query += kHan[random() % kHan.size()];
    ExpectExact(query);
  }
  // Mixed with ASCII, letters in either case, and a quote.
  for (const char* query : {"a", "B", "ab", "A-", "机a", "'", "' ", "机'械", "7机3"}) {
    ExpectExact(query);
  }
  EXPECT_GT(queries_with_hits_, queries_ / 2);
}

TEST_F(DirectorySearchTest, PhoneFragments) {
  std::mt19937 random(9);
  for (int i = 0; i < 200; ++i) ExpectExact(RandomText(random, 1 + i % 7, true));
  EXPECT_GT(queries_with_hits_, 50);
}

TEST_F(DirectorySearchTest, NoMatchAcrossCharacterBoundaries) {
  // "倒" is the second byte of "械" and the first of "公": never a match.
  const std::string query = Gbk("倒");
  ASSERT_TRUE(Gbk("械公").find(query) != std::string::npos);
  EXPECT_FALSE(FieldContains(Gbk("机械公司"), query));
  ExpectExact("倒");
  ExpectExact("倒机");
  ExpectExact("机倒械");
}

TEST_F(DirectorySearchTest, FiltersCombineWithTheText) {
  const std::string query = Gbk("机");
  std::vector<std::int64_t> expected;
  for (std::int64_t id : BruteForce(query)) {
    if (!directory_->ReadCompany(id).record.fax.empty()) expected.push_back(id);
  }
  EXPECT_EQ(directory_->MatchingIds({.text = query, .has_fax = true}), expected);
  EXPECT_EQ(directory_->CountMatching({.text = query, .has_fax = true}),
            static_cast<std::int64_t>(expected.size()));
}

// Counts of one- and two-character texts are kept apart from the index; they
// must follow every change of a company's fields, and nothing of a batch
// rolled back. Each company is checked against a plain scan of what it holds.
TEST(DirectoryCounts, FollowMergesUpdatesAndRollbacks) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  std::mt19937 random(31);
  auto row = [&random](int page) {
    SourceRow source;
    source.portal = Gbk("阿里巴巴");
    source.contact_address = "http://c.test/" + std::to_string(page);
    source.seen = 1000 + static_cast<std::int64_t>(random() % 100);
    source.record.company_name = Gbk(RandomText(random, 5, false));
    source.record.contact = Gbk(RandomText(random, 3, false));  // often "": kept
    source.record.phone = RandomText(random, 6, true);
    source.record.address = Gbk(RandomText(random, 6, false));
    return source;
  };
  // Pages read again and again: the company's fields change, one at a time
  // and in one transaction of several.
  for (int i = 0; i < 300; ++i) directory.AddSource(row(i % 60));
  std::vector<SourceRow> page;
  for (int i = 0; i < 40; ++i) page.push_back(row(i % 70));
  directory.AddSources(page);
  directory.BeginBatch();
  for (int i = 0; i < 100; ++i) directory.AddSource(row(i % 90));
  directory.CommitBatch();
  directory.BeginBatch();
  for (int i = 0; i < 100; ++i) directory.AddSource(row(i % 120));
  directory.RollbackBatch();
  directory.AddSource(row(0));  // writes what is kept after the rollback

  std::vector<CompanyRecord> companies;
  directory.ForEachMatching(
      {}, [&companies](const DirectoryCompany& company) { companies.push_back(company.record); });
  ASSERT_EQ(companies.size(), 90u);
  std::vector<std::string> queries;
  for (const std::string& a : kHan) {
    queries.push_back(a);
    for (const std::string& b : kHan) queries.push_back(a + b);
  }
  for (const char* query : {"a", "B", "ab", "Ab", "7", "73", "-", "' ", "机a", "3机"}) {
    queries.push_back(query);
  }
  for (const std::string& utf8_query : queries) {
    const std::string query = Gbk(utf8_query);
    const auto holding = std::count_if(companies.begin(), companies.end(),
                                       [&](const auto& c) { return AnyFieldHolds(c, query); });
    EXPECT_EQ(directory.CountMatching({.text = query}), holding) << utf8_query;
  }
}

TEST(SearchGrams, IndexesTheBigramOfEachCharacterWithLettersLowered) {
  std::vector<std::string> grams;
  ForEachIndexGram(Gbk("深A圳"), [&grams](std::string_view g) { grams.emplace_back(g); });
  std::string last = Gbk("圳");
  last += kEndMark;
  EXPECT_EQ(grams, (std::vector<std::string>{Gbk("深a"), Gbk("a圳"), last}));
  // No pair spans two fields; an empty field gives nothing.
  grams.clear();
  ForEachIndexGram(
      "a\x02\x02"
      "bc\x02",
      [&grams](std::string_view g) { grams.emplace_back(g); });
  EXPECT_EQ(grams, (std::vector<std::string>{"a\x01", "bc", "c\x01"}));
  EXPECT_EQ(QueryGrams(Gbk("深")), (std::vector<std::string>{Gbk("深")}));
  EXPECT_EQ(QueryGrams(Gbk("深圳")), (std::vector<std::string>{Gbk("深圳")}));
  EXPECT_EQ(QueryGrams(Gbk("深圳深圳")),
            (std::vector<std::string>{Gbk("深圳"), Gbk("圳深"), Gbk("深圳")}));
  EXPECT_TRUE(QueryGrams("").empty());
}

}  // namespace
}  // namespace quorvana::directory
