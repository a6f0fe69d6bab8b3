// Who is the same company, and what the merged company shows.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "directory/company_directory.h"
#include "directory/company_name_key.h"
#include "directory_test_rows.h"
#include "support/temp_dir.h"

namespace quorvana::directory {
namespace {

using testing::Gbk;
using testing::MakeRow;
using testing::RowText;

// One merge scenario: rows are added in order, and each must land in the company at the given
// index, counting companies in the order they first appear; `sources` is the number of stored
// reads the directory ends with.
struct MergeCase {
  const char* name;
  std::vector<RowText> rows;
  // For each row, the company it lands in, numbered by first appearance.
  std::vector<int> companies;
  std::int64_t sources;
};

const char kPageA[] = "http://acme.shop.a.example.com/athena/contact/acme.html";
const char kPageB[] = "http://acme.b2b.b.example.com/pubinfo/businesscard.html";

// The same page on the same portal is one company, with or without a name. Otherwise the folded
// names must match, and the rows must share a number in any of phone, mobile or fax, even across
// fields, or with any earlier read of the company. A +86 or 0086 prefix, blanks, dashes or text
// around a number do not stop the match. A row without a name joins only through its page. Reading
// a page again under the same keyword adds no source.
const MergeCase kMergeCases[] = {
    {"SamePageUnderTwoKeywordsIsOneCompany",
     {{.portal = "阿里巴巴", .keyword = "机械", .page = kPageA, .name = "深圳甲机械有限公司"},
      {.portal = "阿里巴巴", .keyword = "模具", .page = kPageA, .name = "深圳甲机械有限公司"}},
     {0, 0},
     2},
    {"SamePageReadTwiceIsOneSource",
     {{.portal = "阿里巴巴", .keyword = "机械", .page = kPageA, .name = "甲"},
      {.portal = "阿里巴巴", .keyword = "机械", .page = kPageA, .seen = 2000, .name = "甲"}},
     {0, 0},
     1},
    {"SamePageWithoutNameStillMerges",
     {{.portal = "阿里巴巴", .keyword = "机械", .page = kPageA, .phone = "0755-12345678"},
      {.portal = "阿里巴巴", .keyword = "模具", .page = kPageA}},
     {0, 0},
     2},
    {"SameAddressOnAnotherPortalIsNotTheSamePage",
     {{.portal = "阿里巴巴", .page = kPageA}, {.portal = "慧聪中国", .page = kPageA}},
     {0, 1},
     2},
    {"SameNameAndTelephoneAcrossPortals",
     {{.portal = "阿里巴巴",
       .page = kPageA,
       .name = "深圳甲机械有限公司",
       .phone = "0755-12345678"},
      {.portal = "慧聪中国",
       .page = kPageB,
       .name = "深圳甲机械有限公司",
       .phone = "+86 755 1234 5678"}},
     {0, 0},
     2},
    {"NameWrittenInFullWidthWithBlanksAndBrackets",
     {{.name = "ＡＢＣ机械（深圳）有限公司", .mobile = "13912345678"},
      {.name = "abc 机械(深圳)有限公司", .mobile = "139 1234 5678"}},
     {0, 0},
     2},
    {"MobileOfOneIsFaxOfTheOther",
     {{.name = "甲公司", .mobile = "13912345678"}, {.name = "甲公司", .fax = "0086 139 1234 5678"}},
     {0, 0},
     2},
    {"SameNameWithoutSharedNumber",
     {{.name = "甲公司", .phone = "0755-12345678"}, {.name = "甲公司", .phone = "0755-87654321"}},
     {0, 1},
     2},
    {"SameNameWithoutAnyNumber", {{.name = "甲公司"}, {.name = "甲公司"}}, {0, 1}, 2},
    {"SameNumberUnderAnotherName",
     {{.name = "甲公司", .phone = "0755-12345678"}, {.name = "乙公司", .phone = "0755-12345678"}},
     {0, 1},
     2},
    {"RowsWithoutNameMergeOnlyByPage",
     {{.phone = "0755-12345678"}, {.phone = "0755-12345678"}},
     {0, 1},
     2},
    {"NumbersAmidOtherTextStillCompare",
     {{.name = "甲公司", .phone = "电话 0755-1234 见网站"},
      {.name = "甲公司", .phone = "07551234 电话见网站"}},
     {0, 0},
     2},
    {"ThirdReadJoinsByAnyEarlierNumber",
     {{.name = "甲公司", .phone = "0755-12345678"},
      {.name = "甲公司", .phone = "0755-12345678", .mobile = "13912345678"},
      {.name = "甲公司", .mobile = "13912345678"}},
     {0, 0, 0},
     3},
};

class CompanyMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CompanyMergeTest, LandsInTheExpectedCompanies) {
  const MergeCase& c = GetParam();
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  std::map<std::int64_t, int> numbering;
  std::vector<int> landed;
  for (const RowText& row : c.rows) {
    const AddResult result = directory.AddSource(MakeRow(row));
    // Ids are mapped to 0, 1, … by first appearance; emplace inserts only for an id not seen yet,
    // and that must agree with the directory's own new_company flag.
    auto [it, inserted] = numbering.emplace(result.company, static_cast<int>(numbering.size()));
    EXPECT_EQ(result.new_company, inserted);
    landed.push_back(it->second);
  }
  EXPECT_EQ(landed, c.companies);
  EXPECT_EQ(directory.Stats().sources, c.sources);
  // An empty string from CheckIntegrity means no inconsistency was found.
  EXPECT_EQ(directory.CheckIntegrity(), "");
}

INSTANTIATE_TEST_SUITE_P(Rules, CompanyMergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompanyMerge, ShowsTheNewestNonEmptyValueOfEachField) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  const SourceRow reads[] = {
      MakeRow({.portal = "阿里巴巴",
               .keyword = "机械",
               .page = kPageA,
               .seen = 100,
               .name = "甲公司",
               .phone = "0755-12345678",
               .contact = "张三",
               .address = "旧地址"}),
      MakeRow({.portal = "慧聪中国",
               .keyword = "模具",
               .page = kPageB,
               .seen = 300,
               .name = "甲公司",
               .phone = "0755-12345678",
               .mobile = "13912345678",
               .address = "新地址"}),
      // A replayed older read fills only what is still empty.
      MakeRow({.portal = "阿里巴巴",
               .keyword = "泵",
               .page = "http://other/",
               .seen = 50,
               .name = "甲公司",
               .phone = "0755-12345678",
               .fax = "0755-11112222",
               .contact = "李四",
               .address = "更旧"}),
  };
  const AddResult first = directory.AddSource(reads[0]);
  directory.AddSource(reads[1]);
  // This read's page differs from both others, so it joins by folded name and the shared phone
  // number.
  directory.AddSource(reads[2]);

  // Each field takes the newest non-empty value by `seen`. The contact stays 张三 (seen 100) over 李四
  // (seen 50), and the address is 新地址 from seen 300. The mobile that only read 1 has and the fax
  // that only read 2 has are both kept. first_seen and last_seen are the lowest and highest
  // `seen`: 50 and 300.
  const DirectoryCompany company = directory.ReadCompany(first.company);
  EXPECT_EQ(company.record.contact, Gbk("张三"));
  EXPECT_EQ(company.record.mobile, Gbk("13912345678"));
  EXPECT_EQ(company.record.fax, Gbk("0755-11112222"));
  EXPECT_EQ(company.record.address, Gbk("新地址"));
  EXPECT_EQ(company.first_seen, 50);
  EXPECT_EQ(company.last_seen, 300);
  EXPECT_EQ(company.reads, 3);
  // The region comes from the telephone number, as no read supplies one.
  EXPECT_EQ(company.region, Gbk("广东省深圳市"));
  EXPECT_EQ(company.portals, (std::vector<std::string>{Gbk("阿里巴巴"), Gbk("慧聪中国")}));
  EXPECT_EQ(company.keywords, (std::vector<std::string>{Gbk("机械"), Gbk("模具"), Gbk("泵")}));

  // Every read keeps its fields as read, the company's first one too.
  EXPECT_EQ(directory.ReadSources(first.company),
            (std::vector<SourceRow>{reads[0], reads[1], reads[2]}));

  // The search follows the merged fields, not the ones replaced.
  EXPECT_EQ(directory.CountMatching({.text = Gbk("新地址")}), 1);
  EXPECT_EQ(directory.CountMatching({.text = Gbk("旧地址")}), 0);
  EXPECT_EQ(directory.CheckIntegrity(), "");
}

TEST(CompanyMerge, RegionComesFromTheMobileWhenThereIsNoTelephone) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  const SourceRow read = MakeRow({.name = "乙", .mobile = "13912345678", .fax = "021-66778899"});
  const AddResult added = directory.AddSource(read);
  // With no telephone, the mobile decides the region, and the 021 fax is not used.
  EXPECT_EQ(directory.ReadCompany(added.company).region, Gbk("江苏省常州市"));
  EXPECT_EQ(directory.ReadSources(added.company), std::vector<SourceRow>{read});
}

TEST(CompanyMerge, KnowsTheContactPagesItRead) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  directory.AddSource(MakeRow({.portal = "阿里巴巴", .page = kPageA, .name = "甲"}));
  // The lookup is by portal and page together, and an empty page matches nothing.
  EXPECT_TRUE(directory.ContainsContactAddress(Gbk("阿里巴巴"), kPageA));
  EXPECT_FALSE(directory.ContainsContactAddress(Gbk("慧聪中国"), kPageA));
  EXPECT_FALSE(directory.ContainsContactAddress(Gbk("阿里巴巴"), ""));
}

TEST(CompanyNameKey, FoldsTheWaysOneNameIsWritten) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"ＡＢＣ机械（深圳）有限公司", "abc机械深圳有限公司"},
      {" ABC-机械 (深圳)有限公司。", "abc机械深圳有限公司"},
      {"“甲乙”　丙·丁", "甲乙丙丁"},
      {"１２３公司", "123公司"},
      {"！＠＃", ""},
  };
  // Full-width letters and digits become ASCII, and letters go lowercase. Blanks, brackets, quotes
  // and punctuation of both widths are removed, so a name of punctuation only folds to an empty
  // key.
  for (const Case& c : cases) EXPECT_EQ(CompanyNameKey(Gbk(c.name)), Gbk(c.key)) << c.name;
}

}  // namespace
}  // namespace quorvana::directory

namespace quorvana::directory {
namespace {

// Each filter alone and together, over companies whose first-seen order
// differs from the order they were added in.
TEST(DirectoryFilters, KeepTheMatchingCompaniesInFirstSeenOrder) {
  quorvana::testing::TempDir dir;
  CompanyDirectory directory(dir.File("directory.db"));
  auto add = [&](const testing::RowText& row) { return directory.AddSource(MakeRow(row)).company; };
  // Seen values of 300, 100 and 200 for the add order shenzhen, shanghai, nowhere give the
  // expected listing order shanghai, nowhere, shenzhen.
  const std::int64_t shenzhen = add({.portal = "阿里巴巴",
                                     .keyword = "机械",
                                     .page = "http://a/1",
                                     .seen = 300,
                                     .name = "甲",
                                     .phone = "0755-12345678",
                                     .mobile = "13912345678"});
  const std::int64_t shanghai = add({.portal = "慧聪中国",
                                     .keyword = "模具",
                                     .page = "http://b/1",
                                     .seen = 100,
                                     .name = "乙",
                                     .phone = "021-66778899",
                                     .fax = "021-66778800"});
  // The number 12345 yields no region, so in the stats this company counts under the empty
  // province, and, having no portal, under the empty portal.
  const std::int64_t nowhere = add({.seen = 200, .name = "丙", .phone = "12345"});
  // Shanghai's company read again on the other portal, later.
  add({.portal = "阿里巴巴",
       .keyword = "泵",
       .page = "http://a/2",
       .seen = 400,
       .name = "乙",
       .phone = "021-66778899"});

  // `since` compares first_seen and includes its bound: shanghai, first seen at 100 though read
  // again at 400, drops out at since = 200, while nowhere at exactly 200 stays. `region` matches
  // part of the region text, so 广东 finds 广东省深圳市. The fourth read also puts shanghai under 阿里巴巴 and
  // 泵.
  struct Case {
    const char* name;
    DirectoryFilter filter;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"all", {}, {shanghai, nowhere, shenzhen}},
      {"portal", {.portal = Gbk("阿里巴巴")}, {shanghai, shenzhen}},
      {"keyword", {.keyword = Gbk("模具")}, {shanghai}},
      {"region", {.region = Gbk("广东")}, {shenzhen}},
      {"city", {.region = Gbk("上海市")}, {shanghai}},
      {"mobile", {.has_mobile = true}, {shenzhen}},
      {"fax", {.has_fax = true}, {shanghai}},
      {"since", {.since = 200}, {nowhere, shenzhen}},
      {"together", {.portal = Gbk("阿里巴巴"), .keyword = Gbk("泵"), .since = 50}, {shanghai}},
      {"text and portal", {.text = "021", .portal = Gbk("慧聪中国")}, {shanghai}},
      {"none", {.keyword = Gbk("泵"), .has_mobile = true}, {}},
  };
  // The three query forms must agree: the id list, the count, and the ids passed to
  // ForEachMatching, in the same order.
  for (const Case& c : cases) {
    EXPECT_EQ(directory.MatchingIds(c.filter), c.ids) << c.name;
    EXPECT_EQ(directory.CountMatching(c.filter), static_cast<std::int64_t>(c.ids.size())) << c.name;
    std::vector<std::int64_t> listed;
    directory.ForEachMatching(
        c.filter, [&listed](const DirectoryCompany& company) { listed.push_back(company.id); });
    EXPECT_EQ(listed, c.ids) << c.name;
  }

  const DirectoryStats stats = directory.Stats();
  EXPECT_EQ(stats.companies, 3);
  // Four reads but three companies, because the fourth read merged into shanghai's company.
  EXPECT_EQ(stats.sources, 4);
  // Portals by their GBK bytes; provinces by count, then by their bytes.
  using Counts = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(stats.companies_per_portal,
            (Counts{{"", 1}, {Gbk("阿里巴巴"), 2}, {Gbk("慧聪中国"), 1}}));
  EXPECT_EQ(stats.companies_per_province,
            (Counts{{"", 1}, {Gbk("广东省"), 1}, {Gbk("上海市"), 1}}));
}

// An import's reads go through AddToBatch, whose numbers are read a block
// ahead on another thread and whose merges are indexed at the commit: it
// must land every read where AddSource, one transaction each, would, also
// when a read merges into a company of an earlier block.
TEST(CompanyMerge, BatchOfBlocksLandsReadsAsOneByOne) {
  // Company n % 4000 means companies 0–999 get three reads and the rest two, so many reads merge
  // into companies added thousands of reads earlier.
  constexpr int kReads = 9000;  // more than two blocks
  const char* const area_codes[] = {"0755-", "021-", "0574-", ""};
  auto read = [&](int n) {
    RowText row;
    const int company = n % 4000;  // read again 4,000 reads later
    // Every seventh company has no name, so, as in RowsWithoutNameMergeOnlyByPage, each of its
    // reads makes a new company in both directories.
    row.name = company % 7 == 0 ? "" : "机械公司" + std::to_string(company);
    // The area code cycles with company % 4, the fourth choice empty, so company 500's phone is
    // 0755-82000500; every fifth company also gets a mobile.
    row.phone = area_codes[company % 4] + std::to_string(82000000 + company);
    if (company % 5 == 0) row.mobile = std::to_string(13800000000LL + company);
    // A distinct address per read, with `seen` rising with n, shows which read's value the merged
    // company keeps.
    row.address = "第" + std::to_string(n) + "号";
    row.seen = 1000 + n;
    return MakeRow(row);
  };
  quorvana::testing::TempDir dir;
  CompanyDirectory one_by_one(dir.File("one.db"));
  CompanyDirectory batched(dir.File("batched.db"));
  std::int64_t new_one_by_one = 0;
  // new_company converts to 0 or 1, so the sum is the number of companies created.
  for (int n = 0; n < kReads; ++n) new_one_by_one += one_by_one.AddSource(read(n)).new_company;
  int next = 0;
  batched.BeginBatch();
  // AddToBatch pulls rows from the callback until it returns false, and returns how many companies
  // they created; it runs between BeginBatch and CommitBatch.
  const std::int64_t new_batched = batched.AddToBatch([&](SourceRow& row) {
    if (next == kReads) return false;
    row = read(next++);
    return true;
  });
  batched.CommitBatch();

  EXPECT_EQ(new_batched, new_one_by_one);
  auto companies = [](CompanyDirectory& directory) {
    std::vector<std::tuple<CompanyRecord, std::string, std::int64_t, std::int64_t, std::int64_t>>
        all;
    directory.ForEachMatching({}, [&all](const DirectoryCompany& c) {
      all.emplace_back(c.record, c.region, c.first_seen, c.last_seen, c.reads);
    });
    return all;
  };
  // Merged fields, region, first and last seen, and read counts must match company by company in
  // first-seen order; ids are left out of the comparison.
  EXPECT_EQ(companies(batched), companies(one_by_one));
  EXPECT_EQ(batched.Stats().companies_per_province, one_by_one.Stats().companies_per_province);
  // Company 500 was read at 500, 4,500 and 8,500: its address is the last.
  const struct {
    const char* text;
    std::size_t companies;
  } searches[] = {{"第8500号", 1}, {"第4500号", 0}, {"第500号", 0}, {"机械公司500", 1}};
  // Only the newest address is searchable. 机械公司500 is found once, since no other name contains it:
  // company numbers stop at 3999.
  for (const auto& search : searches) {
    EXPECT_EQ(batched.MatchingIds({.text = Gbk(search.text)}).size(), search.companies)
        << search.text;
    EXPECT_EQ(one_by_one.MatchingIds({.text = Gbk(search.text)}).size(), search.companies)
        << search.text;
  }
  // Short texts that hit many companies check that the search data built at the commit covers as
  // much as the one-transaction-per-read path does.
  for (const char* text : {"机", "机械", "0755", "号"}) {
    EXPECT_EQ(batched.CountMatching({.text = Gbk(text)}),
              one_by_one.CountMatching({.text = Gbk(text)}))
        << text;
  }
  EXPECT_EQ(batched.CheckIntegrity(), "");
}

}  // namespace
}  // namespace quorvana::directory
