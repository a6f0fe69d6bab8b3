// The text search finds exactly the companies with a searched field that
// holds the text, in first-seen order. The expected answer comes from a plain
// scan written here, which shares nothing with the directory's matcher: the
// stored fields are decoded to characters with iconv, ASCII letters are
// folded, and the query is looked for with a find over the characters.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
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
using testing::MakeRow;
using testing::RowText;

// --- The plain scan ---

// GBK bytes as characters: a byte 0x81..0xFE and the byte after it are one
// character (a match never starts on a trail byte), any other byte is one
// of its own. Pairs iconv decodes become their code points; the rest, and
// lone bytes above ASCII, become values no real character has, equal only
// for equal bytes.
std::u32string Characters(const std::string& gbk) {
  static const iconv_t decoder = iconv_open("UTF-32LE", "GBK");
  std::u32string out;
  for (std::size_t pos = 0; pos < gbk.size();) {
    const auto byte = static_cast<unsigned char>(gbk[pos]);
    if (byte >= 0x81 && byte <= 0xFE && pos + 1 < gbk.size()) {
      char pair[2] = {gbk[pos], gbk[pos + 1]};
      char* in = pair;
      std::size_t in_left = 2;
      char32_t decoded[2] = {};
      char* decoded_out = reinterpret_cast<char*>(decoded);
      std::size_t out_left = sizeof(decoded);
      iconv(decoder, nullptr, nullptr, nullptr, nullptr);
      const bool ok =
          iconv(decoder, &in, &in_left, &decoded_out, &out_left) != static_cast<std::size_t>(-1) &&
          out_left == sizeof(decoded) - sizeof(char32_t);
      out += ok ? decoded[0]
                : static_cast<char32_t>(0x200000 + byte * 256 +
                                        static_cast<unsigned char>(gbk[pos + 1]));
      pos += 2;
    } else {
      out += byte < 0x80 ? static_cast<char32_t>(byte) : static_cast<char32_t>(0x300000 + byte);
      ++pos;
    }
  }
  return out;
}

// The directory's folding: ASCII capitals only. Full-width letters and
// digits stay as they are, so "ＡＢ" and "ab" are different texts.
std::u32string Folded(std::u32string text) {
  for (char32_t& c : text) {
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
  }
  return text;
}

// A company as the scan sees it: the fields the search looks in (name,
// contact, telephone, mobile, fax and address; never the web site, member
// code or post code), decoded and folded.
struct ScannedCompany {
  std::int64_t id = 0;
  std::int64_t first_seen = 0;
  std::vector<std::u32string> fields;
};

// Every company the directory holds, as stored.
std::vector<ScannedCompany> StoredCompanies(CompanyDirectory& directory) {
  std::vector<ScannedCompany> companies;
  for (std::int64_t first = 0;; first += 100) {
    const std::vector<std::int64_t> ids = directory.IdsInFirstSeenOrder(first, 100);
    for (std::int64_t id : ids) {
      const DirectoryCompany stored = directory.ReadCompany(id);
      ScannedCompany company{stored.id, stored.first_seen, {}};
      const CompanyRecord& r = stored.record;
      for (const std::string* field :
           {&r.company_name, &r.contact, &r.phone, &r.mobile, &r.fax, &r.address}) {
        company.fields.push_back(Folded(Characters(*field)));
      }
      companies.push_back(std::move(company));
    }
    if (ids.size() < 100) return companies;
  }
}

// The ids of the companies holding `gbk_query`, by first seen, then by id.
std::vector<std::int64_t> PlainScan(const std::vector<ScannedCompany>& companies,
                                    const std::string& gbk_query) {
  const std::u32string query = Folded(Characters(gbk_query));
  std::vector<std::pair<std::int64_t, std::int64_t>> found;
  for (const ScannedCompany& company : companies) {
    for (const std::u32string& field : company.fields) {
      if (field.find(query) != std::u32string::npos) {
        found.emplace_back(company.first_seen, company.id);
        break;
      }
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::int64_t> ids;
  for (const auto& f : found) ids.push_back(f.second);
  return ids;
}

// The directory's answer to `gbk_query` against the plain scan's: the ids in
// order, the count, and the companies ForEachMatching gives. Returns the
// scan's answer.
std::vector<std::int64_t> ExpectSameAsPlainScan(CompanyDirectory& directory,
                                                const std::vector<ScannedCompany>& companies,
                                                const std::string& gbk_query,
                                                const std::string& label) {
  const std::vector<std::int64_t> expected = PlainScan(companies, gbk_query);
  EXPECT_EQ(directory.MatchingIds({.text = gbk_query}), expected) << label;
  EXPECT_EQ(directory.CountMatching({.text = gbk_query}),
            static_cast<std::int64_t>(expected.size()))
      << label;
  std::vector<std::int64_t> listed;
  directory.ForEachMatching({.text = gbk_query},
                            [&listed](const DirectoryCompany& c) { listed.push_back(c.id); });
  EXPECT_EQ(listed, expected) << label;
  return expected;
}

// --- A small directory written to show each rule ---

class DirectorySearchRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::make_unique<CompanyDirectory>(dir_.File("directory.db"));
    // First seen out of insertion order, with ties (kept in id order).
    const RowText rows[] = {
        {.seen = 1500,
         .name = "深圳市机械有限公司",
         .phone = "0755-88886666",
         .mobile = "13800138000",
         .contact = "张先生",
         .address = "广东省深圳市宝安区"},
        {.seen = 1200,
         .name = "东莞模具厂",
         .phone = "0769-22223333",
         .fax = "0769-22223334",
         .contact = "Li Ming",
         .address = "东莞市长安镇"},
        {.seen = 1200,
         .name = "ABC Trading 公司",
         .phone = "+86 21 5555 1234",
         .contact = "Mr. Wang",
         .address = "上海市浦东新区"},
        {.seen = 1100, .name = "abc电子", .phone = "021-55551234", .address = "上海"},
        // Full-width letters and digits: not the same text as ASCII ones.
        {.seen = 1300, .name = "ＡＢＣ全角贸易", .phone = "０２１－６６６６", .address = "北京"},
        // "深" ends the name and "圳" opens the contact: no field holds "深圳".
        {.seen = 1400, .name = "南深", .phone = "010-1", .contact = "圳北", .address = "机 械"},
        // "械公" holds the bytes of "倒" across its characters; this one has it.
        {.seen = 1000, .name = "倒流香厂", .phone = "010-2"},
        // No name: the contact and the mobile are what a search can find.
        {.seen = 1600, .mobile = "13912345678", .contact = "王小姐"},
        {.seen = 1700, .name = "深深圳圳", .phone = "010-3"},
    };
    for (const RowText& row : rows) {
      SourceRow source = MakeRow(row);
      // Fields the search does not look in, holding texts that are queried.
      if (row.seen == 1700) {
        source.record.web_site = Gbk("www.东莞.com");
        source.record.post_code = "518000";
        source.record.member_code = "abcxyz";
      }
      ASSERT_TRUE(directory_->AddSource(source).new_company) << row.name;
    }
    companies_ = StoredCompanies(*directory_);
    ASSERT_EQ(companies_.size(), std::size(rows));
  }

  quorvana::testing::TempDir dir_;
  std::unique_ptr<CompanyDirectory> directory_;
  std::vector<ScannedCompany> companies_;
};

TEST_F(DirectorySearchRulesTest, FindsWhatThePlainScanFindsInOrder) {
  struct Case {
    const char* query;
    std::size_t companies;  // what the scan finds: a scan finding nothing would prove little
  };
  const Case cases[] = {
      // One Chinese character: the prefix lookup, also at a field's end.
      {"深", 3},
      {"械", 2},
      {"厂", 2},
      {"倒", 1},
      {"圳", 3},
      // Two characters: one bigram; never across two fields or a blank.
      {"深圳", 2},
      {"机械", 1},
      {"东莞", 1},
      {"贸易", 1},
      {"圳圳", 1},
      // Longer texts: the phrase of bigrams.
      {"深圳市机械", 1},
      {"有限公司", 1},
      {"深深圳圳", 1},
      // ASCII letters in any case; full-width letters only as written.
      {"abc", 2},
      {"ABC", 2},
      {"aBc", 2},
      {"mr. wang", 1},
      {"LI MING", 1},
      {"ＡＢＣ", 1},
      {"ａｂｃ", 0},
      {"a", 2},
      // Telephone, mobile and fax digits as stored: blanks and dashes count.
      {"8888", 1},
      {"0755", 1},
      {"22223334", 1},
      {"13800138000", 1},
      {"1391234", 1},
      {"5555 1234", 1},
      {"55551234", 1},
      {"021", 1},
      {"０２１", 1},
      {"6", 4},
      // Found nowhere, or only in fields the search does not look in.
      {"火星", 0},
      {"倒机", 0},
      {"xyz", 0},
      {"518000", 0},
      {"www", 0},
  };
  for (const Case& c : cases) {
    const std::string query = Gbk(c.query);
    ASSERT_EQ(PlainScan(companies_, query).size(), c.companies) << c.query;
    ExpectSameAsPlainScan(*directory_, companies_, query, c.query);
  }
}

TEST_F(DirectorySearchRulesTest, FiltersCombineWithTheText) {
  const std::string query = Gbk("0769");
  std::vector<std::int64_t> expected;
  for (std::int64_t id : PlainScan(companies_, query)) {
    if (!directory_->ReadCompany(id).record.fax.empty()) expected.push_back(id);
  }
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(directory_->MatchingIds({.text = query, .has_fax = true}), expected);
  EXPECT_EQ(directory_->CountMatching({.text = query, .has_fax = true}), 1);
}

// --- A generated directory, for the many queries a small one cannot show ---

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
      directory_->AddSource(row);
    }
    directory_->CommitBatch();
    companies_ = StoredCompanies(*directory_);
  }

  void ExpectExact(const std::string& utf8_query) {
    const std::string query = Gbk(utf8_query);
    ++queries_;
    if (!ExpectSameAsPlainScan(*directory_, companies_, query, utf8_query).empty()) {
      ++queries_with_hits_;
    }
  }

  quorvana::testing::TempDir dir_;
  std::unique_ptr<CompanyDirectory> directory_;
  std::vector<ScannedCompany> companies_;
  int queries_ = 0;
  int queries_with_hits_ = 0;
};

TEST_F(DirectorySearchTest, ChineseQueriesOfOneTwoAndMoreCharacters) {
  // Names repeat without shared numbers: every row is a company of its own.
  ASSERT_EQ(companies_.size(), 400u);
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
  // Nor does half a character match the character it begins.
  EXPECT_FALSE(FieldContains(Gbk("机械"), Gbk("机").substr(0, 1)));
  EXPECT_FALSE(FieldContains(Gbk("a机"), "a" + Gbk("机").substr(0, 1)));
  ExpectExact("倒");
  ExpectExact("倒机");
  ExpectExact("机倒械");
}

// Texts the index cannot answer are answered by reading the rows: a lone
// lead byte, a NUL, the index's own marks.
TEST_F(DirectorySearchTest, TextsTheIndexCannotAnswer) {
  const std::string lead(1, Gbk("机")[0]);
  for (const std::string& query : {lead, std::string("7\0", 2), std::string("\x01"),
                                   std::string("\x02"), std::string("3\x03")}) {
    ExpectSameAsPlainScan(*directory_, companies_, query, "bytes of " + std::to_string(query[0]));
  }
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

  const std::vector<ScannedCompany> companies = StoredCompanies(directory);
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
    EXPECT_EQ(directory.CountMatching({.text = query}),
              static_cast<std::int64_t>(PlainScan(companies, query).size()))
        << utf8_query;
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
