// The rule kinds and steps of the recipe engine, each on a small GBK page.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "extract/link_harvester.h"
#include "portals/portal_hosts.h"
#include "portals/recipe_loader.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

// A portal whose telephone field has `rules` (JSON), the row needing it.
Portal PhoneRecipe(const std::string& rules, const std::string& contact_extra = "") {
  // Splices `rules` in as the phone field's rule list, and `contact_extra` after row_needs_any_of
  // inside the contact object, so callers can add keys such as page_must_contain; the recipe has
  // one host, a login, and no search or link rules.
  const std::string text = R"({"recipe": 1, "name": "样品", "hosts": [{"key": "SampleHost",
    "default": "www.sample.test"}], "login": {"host": "SampleHost", "path": "/"},
    "contact": {"fields": {"phone": )" +
                           rules + R"(}, "row_needs_any_of": ["phone"])" + contact_extra + "}}";
  return LoadRecipe(text, "r.json", "r.json");
}

// Puts CRLF after each line, splits the body with PageLines and reads the contact record. Nullopt
// means no record was made, for instance when no rule gave the phone that row_needs_any_of asks
// for; otherwise the phone comes back as GBK bytes.
std::optional<std::string> Phone(const Portal& portal, const std::vector<std::string>& gbk_lines,
                                 const std::string& url = "http://www.sample.test/c/1.html") {
  std::string body;
  for (const std::string& line : gbk_lines) body += line + "\r\n";
  std::optional<CompanyRecord> record = portal.read_contact(text::PageLines(body), url);
  if (!record) return std::nullopt;
  return record->phone;
}

// One row of the RuleKinds and Steps tables: rule JSON, page lines, expected phone, and the page
// address that address rules read; url defaults to the address Phone uses.
struct RuleCase {
  const char* name;
  std::string rules;
  std::vector<std::string> lines;
  std::optional<std::string> expected;  // GBK; none: no row
  std::string url = "http://www.sample.test/c/1.html";
};

TEST(RecipeEngineTest, RuleKinds) {
  const RuleCase cases[] = {
      {"AfterLabelFirstLine",
       R"([{"label": "电话："}])",
       {"电话： 0755-1 "_gbk, "电话：0755-2"_gbk},
       "0755-1"},
      {"AfterLabelLastLine",
       R"([{"label": "电话：", "pick": "last"}])",
       {"电话：0755-1"_gbk, "电话：0755-2"_gbk},
       "0755-2"},
      {"SynonymsFirstThatTheLineHolds",
       R"([{"label": ["联系电话：", "电话："]}])",
       {"公司电话：0755-3"_gbk},
       "0755-3"},
      {"AtLineStartOnTrimmedLines",
       R"([{"label": "电话：", "match": "line_start", "lines": "trimmed"}])",
       {"传真电话：1"_gbk, "  电话：0755-4"_gbk},
       "0755-4"},
      {"AtLineStartOnLinesAsRead",
       R"([{"label": "电话：", "match": "line_start"}])",
       {"  电话：0755-4"_gbk},
       std::nullopt},
      {"NextLine",
       R"([{"label": "电话", "value": "next_line", "steps": ["trim"]}])",
       {"电话"_gbk, " 0755-5 "},
       "0755-5"},
      {"AfterOtherText",
       R"([{"label": "电话", "value": "after", "after": "："}])",
       {"办公电话(总机)：0755-6"_gbk},
       "0755-6"},
      {"WholeLine", R"([{"label": "0755", "value": "line"}])", {" 0755-7 "}, " 0755-7 "},
      {"FromLabel", R"([{"label": "0755", "value": "from_label"}])", {"电话0755-8"_gbk}, "0755-8"},
      {"NextLineWhenItHoldsText",
       R"([{"label": "电话：", "next_line_when_contains": "-"}])",
       {"电话：总机"_gbk, "0755-9"},
       "0755-9"},
      // At most 255 bytes after a label, never half a character.
      {"ValueCutBeforeHalfCharacter",
       R"([{"label": "电话："}])",
       {"电话："_gbk + std::string(254, '1') + "电"_gbk},
       std::string(254, '1')},
      {"LineNumber", R"([{"line_number": 2}])", {"a", "0755-10", "c"}, "0755-10"},
      {"LineNumberPastTheEnd", R"([{"line_number": 9}])", {"a"}, std::nullopt},
      {"AddressPiece",
       R"([{"address_piece": {"after": "id=", "before": "&"}}])",
       {},
       "1234",
       "http://www.sample.test/c?id=1234&x=1"},
      {"AddressPieceFromByte", R"([{"address_piece": {"skip": 7, "before": "."}}])", {}, "www"},
      {"AddressCondition",
       R"([{"label": "电话：", "when_address_contains": "/card/"}])",
       {"电话：1"_gbk},
       std::nullopt},
      // The text is matched as UTF-8: a class of Chinese characters works.
      {"RegexOverText",
       R"j([{"regex": "[电手]话[:：]\\s*([0-9-]+)", "group": 1}])j",
       {"说明", "手话： 0755-11"_gbk},
       "0755-11"},
      {"RegexGivesChineseInGbk",
       R"j([{"regex": "联系人：(\\p{Han}+)", "group": 1}])j",
       {"联系人：张三 先生"_gbk},
       "张三"_gbk},
      {"RegexOverAddress", R"j([{"regex": "/c/(\\d+)", "in": "address", "group": 1}])j", {}, "1"},
      {"CssNeedsRenderedPage",
       R"([{"css": "em.telephoneIco + div"}])",
       {"电话：1"_gbk},
       std::nullopt},
      {"FirstNonEmptyWins",
       R"([{"label": "电话："}, {"label": "手机："}])",
       {"电话：  "_gbk, "手机：139"_gbk},
       "139"},
      {"FinalEmptyValueEndsTheRules",
       R"([{"label": "电话：", "final": true}, {"label": "手机："}])",
       {"电话：  "_gbk, "手机：139"_gbk},
       std::nullopt},
      {"NoRuleGivesAValue", R"([{"label": "电话："}])", {"传真：1"_gbk}, std::nullopt},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Phone(PhoneRecipe(c.rules), c.lines, c.url), c.expected) << c.name;
  }
}

// Steps on the value after "值：", in order.
TEST(RecipeEngineTest, Steps) {
  // Each rules string is a step list that the loop splices in. MaxBytes: 12 plus 电 is 4 bytes and
  // 话 would make 6, over 5, so the value stops at 4. BeforeNothingWithout gives an empty value and
  // so no row, where before_or_all keeps the whole. ReplaceBounded: two tenfold replaces of 200
  // digits would give 20000 bytes, but the value stops at 4096.
  const RuleCase cases[] = {
      {"Trim", R"(["trim"])", {" \t a b \t"}, "a b"},
      {"RemoveIgnoresAsciiCase", R"([{"remove": "tel"}])", {"TEL0755TeL"}, "0755"},
      {"Replace", R"([{"replace": ["先生先生", "先生"]}])", {"张先生先生"_gbk}, "张先生"_gbk},
      {"Before", R"([{"before": " "}])", {"0755 总机"_gbk}, "0755"},
      {"BeforeNothingWithout", R"([{"before": "#"}])", {"0755"}, std::nullopt},
      {"BeforeOrAll", R"([{"before_or_all": "#"}])", {"0755"}, "0755"},
      {"After", R"([{"after": "+86"}])", {"+86139"}, "139"},
      {"ThroughKeepsTheText",
       R"([{"through": "）"}])",
       {"李四（经理）电话"_gbk},
       "李四（经理）"_gbk},
      {"MaxBytesNeverHalfACharacter", R"([{"max_bytes": 5}])", {"12电话"_gbk}, "12电"_gbk},
      {"EmptyIfPlaceholder",
       R"([{"empty_if": ["暂无", "登录后可见"]}])",
       {"登录后可见"_gbk},
       std::nullopt},
      {"EmptyIfKeepsOthers", R"([{"empty_if": ["暂无"]}])", {"暂无号码"_gbk}, "暂无号码"_gbk},
      {"IfContainsThen",
       R"([{"if_contains": "-", "then": [{"before": "-"}]}])",
       {"0755-1"},
       "0755"},
      {"IfContainsElseKept",
       R"([{"if_contains": "-", "then": [{"before": "-"}]}])",
       {"0755"},
       "0755"},
      // A replacement never grows a value past the longest line.
      {"ReplaceBounded",
       R"([{"replace": ["1", "1111111111"]}, {"replace": ["1", "1111111111"]}])",
       {std::string(200, '1')},
       std::string(4096, '1')},
  };
  for (const RuleCase& c : cases) {
    std::vector<std::string> lines;
    // Every line starts with the GBK label 值：, so the from_label value still holds it, and the
    // first spliced step removes it before the case's own steps run.
    for (const std::string& line : c.lines) lines.push_back("值："_gbk + line);
    // substr(1) drops the case's opening [, so its steps continue the array after the remove step
    // and its ] closes steps; the final }] closes the rule and the rule list.
    const std::string rules =
        R"([{"label": "值：", "value": "from_label", "steps": [{"remove": "值："}, )" +
        c.rules.substr(1) + "}]";
    EXPECT_EQ(Phone(PhoneRecipe(rules), lines), c.expected) << c.name;
  }
}

// Rules that each double the link would need 2^24 times its size.
TEST(RecipeEngineTest, LinkRewritesAreBounded) {
  std::string rules;
  for (int i = 0; i < 24; ++i) rules += std::string(i ? "," : "") + R"({"set": "{link}{link}"})";
  const Portal portal = LoadRecipe(R"({"recipe": 1, "name": "样品", "hosts": [{"key": "SampleHost",
    "default": "www.sample.test"}], "login": {"host": "SampleHost", "path": "/"}, "links": [)" +
                                       rules + "]}",
                                   "r.json", "r.json");
  LinkQueue queue;
  HarvestLinks(portal, PortalHosts(), std::vector<std::string>{"http://a.test/1"}, queue);
  // Once cut to the bound, a doubled link is cut to the same text again.
  ASSERT_GT(queue.Count(), 0);
  // Expected length: 2 × 15 + 64 × 1024 = 65566 bytes; the ASSERT above keeps back() off an empty
  // queue.
  EXPECT_EQ(queue.Entries().back().size(), 2 * std::string("http://a.test/1").size() + 64 * 1024);
}

TEST(RecipeEngineTest, PageMustCarryItsTexts) {
  // contact_extra adds page_must_contain, so the same phone line gives no record until the page
  // also holds 联系方式.
  const Portal portal =
      PhoneRecipe(R"([{"label": "电话："}])", R"(, "page_must_contain": "联系方式")");
  EXPECT_EQ(Phone(portal, {"电话：1"_gbk}), std::nullopt);
  EXPECT_EQ(Phone(portal, {"联系方式"_gbk, "电话：1"_gbk}), "1");
}

TEST(RecipeEngineTest, RulesNeedingTheRenderedPageAreKnown) {
  // A css rule, or a regex rule reading in meta, marks the portal as needing the rendered page; a
  // regex over the page text does not.
  EXPECT_TRUE(PhoneRecipe(R"([{"css": "em.mobileIco + div", "attribute": "onclick"}])")
                  .needs_rendered_page);
  EXPECT_TRUE(PhoneRecipe(R"([{"regex": "1\\d{10}", "in": "meta", "meta": "Description"}])")
                  .needs_rendered_page);
  EXPECT_FALSE(PhoneRecipe(R"([{"regex": "1\\d{10}"}])").needs_rendered_page);
}

}  // namespace
}  // namespace quorvana
