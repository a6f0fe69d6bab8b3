/*
 * Checks that the recipe loader accepts a sound recipe with comments around it, and every built-in
 * recipe. It also checks that each kind of broken recipe throws an Error whose message starts with
 * file:line:column and the problem. Replaced breaks kSound at one place, and LoadError turns a
 * thrown Error into its message. Each case compares only the start of the message and leaves the
 * rest unchecked.
 */
#include "portals/recipe_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "io/error.h"
#include "portals/builtin_recipes.h"

namespace quorvana {
namespace {

// A sound recipe; each case below breaks one place of it.
constexpr std::string_view kSound = R"({
  "recipe": 1,
  "name": "样品",
  "hosts": [{"key": "SampleHost", "default": "www.sample.test"}],
  "search": {
    "host": "SampleHost",
    "keyword": {"charset": "utf-8"},
    "page": {"first": 1, "step": 1}
  },
  "login": {"host": "SampleHost", "path": "/"},
  "links": [{"contains": "/company/"}],
  "contact": {
    "fields": {
      "phone": [{"label": "电话：", "steps": ["trim"]}]
    },
    "row_needs_any_of": ["phone"]
  }
})";

// Replaces the first match of `from` in kSound; the EXPECT names any `from` that kSound lacks, so
// a stale case shows its search text.
std::string Replaced(std::string_view from, std::string_view to) {
  std::string text(kSound);
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Returns the thrown Error's message, or (loaded) when loading succeeds, so a recipe that wrongly
// loads fails the prefix check with a readable message.
std::string LoadError(const std::string& text) {
  try {
    LoadRecipe(text, "r.json", "r.json");
  } catch (const Error& e) {
    return e.what();
  }
  return "(loaded)";
}

TEST(RecipeLoaderTest, SoundRecipeAndCommentsLoad) {
  const Portal portal =
      LoadRecipe("// a comment\n" + std::string(kSound) + "/* trailing */", "r.json", "r.json");
  EXPECT_TRUE(portal.Searchable());
  EXPECT_FALSE(portal.needs_rendered_page);
  EXPECT_EQ(portal.source, "r.json");
}

TEST(RecipeLoaderTest, BuiltInRecipesLoad) {
  // Each built-in loads under its own file name, so a failure names it.
  for (const EmbeddedRecipe& recipe : BuiltinRecipes()) {
    EXPECT_NO_THROW(LoadRecipe(recipe.text, std::string(recipe.file), "built-in")) << recipe.file;
  }
}

// Every error names the file, the line and column (characters, not bytes:
// "样品" is two) of the place, and what is wrong.
TEST(RecipeLoaderTest, ErrorsNameFileLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // the message starts with this
  } cases[] = {
      {"SyntaxError", Replaced("\"recipe\": 1,", "\"recipe\": 1"), "r.json:3:8: syntax error: "},
      {"UnknownRootKey", Replaced("\"recipe\": 1,", "\"recipe\": 1, \"colour\": 2,"),
       "r.json:2:16: unknown key \"colour\""},
      {"UnknownRuleKey", Replaced("\"steps\": [\"trim\"]", "\"stpes\": [\"trim\"]"),
       "r.json:14:34: unknown key \"stpes\""},
      // Quotes and brackets in comments do not move the places after them.
      {"UnknownKeyAfterComments",
       Replaced("\"recipe\": 1,",
                "// \"{[\n  /* a \"quoted\" {brace} */ \"recipe\": 1, \"colour\": 2,"),
       "r.json:3:41: unknown key \"colour\""},
      {"WrongType", Replaced("\"recipe\": 1", "\"recipe\": \"1\""),
       "r.json:2:13: expected a whole number"},
      {"OtherVersion", Replaced("\"recipe\": 1", "\"recipe\": 2"),
       "r.json:2:13: expected a number from 1 to 1"},
      {"BadRegex", Replaced("{\"label\": \"电话：\", ", "{\"regex\": \"电话(\\\\d+\", "),
       "r.json:14:27: bad regular expression: missing )"},
      {"BadCss", Replaced("{\"label\": \"电话：\", ", "{\"css\": \"div > \", "),
       "r.json:14:25: bad CSS selector at character 7"},
      {"TwoRuleKinds", Replaced("{\"label\": \"电话：\", ", "{\"label\": \"a\", \"css\": \"b\", "),
       "r.json:14:32: a rule has one kind"},
      {"UnknownField", Replaced("\"phone\": [", "\"phones\": ["),
       "r.json:14:7: no field \"phones\""},
      {"UnknownStep", Replaced("[\"trim\"]", "[\"strip\"]"),
       "r.json:14:44: unknown step \"strip\""},
      {"UnknownHostPlace", Replaced("\"/company/\"", "\"{OtherHost}/company/\""),
       "r.json:11:26: unknown place {OtherHost}"},
      {"UnknownHostKey",
       Replaced("\"host\": \"SampleHost\", \"path\"", "\"host\": \"Other\", \"path\""),
       "r.json:10:21: no host setting \"Other\""},
      {"TextGbkCannotWrite", Replaced("电话：", "电话\xF0\x9F\x93\x9E"),
       "r.json:14:27: the text holds characters that GBK cannot write"},
      {"MissingRowCondition", Replaced(",\n    \"row_needs_any_of\": [\"phone\"]", ""),
       "r.json:12:14: missing \"row_needs_any_of\""},
  };
  for (const Case& c : cases) {
    const std::string error = LoadError(c.text);
    // Only the prefix is compared; the full message goes into the failure output.
    EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace quorvana
