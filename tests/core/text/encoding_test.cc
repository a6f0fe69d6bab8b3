#include "text/encoding.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace quorvana::text {
namespace {

using namespace literals;

TEST(EncodingTest, RoundTrip) {
  // The UTF-8 form is written out as bytes, so it stays UTF-8 whatever the
  // compiler does with literals.
  EXPECT_EQ(GbkToUtf8("深圳"_gbk), "\xE6\xB7\xB1\xE5\x9C\xB3");
  EXPECT_EQ(Utf8ToGbk("\xE6\xB7\xB1\xE5\x9C\xB3"), "深圳"_gbk);
  EXPECT_EQ(Utf8ToGbk("abc"), "abc");
}

TEST(EncodingTest, UnmappableCharacterBecomesQuestionMark) {
  // U+1F600 (an emoji) and U+0E01 (Thai) have no GBK form.
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                      "b\xE0\xB8\x81"
                      "c"),
            "a?b?c");
}

TEST(EncodingTest, InvalidInputNeverStopsTheConversion) {
  EXPECT_EQ(Utf8ToGbk("a\xFF"
                      "b\xE6\xB7"),
            "a?b?");
  EXPECT_EQ(GbkToUtf8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(GbkToUtf8("a\xC9"), "a\xEF\xBF\xBD");  // lead byte at the end
}

// Short texts may be converted without the tables; every basic-plane
// character, and what is refused, must come out as the tables give it.
TEST(EncodingTest, ShortTextsThroughIconvMatchTheTables) {
  std::string all;
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x800) {
      all.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else {
      all.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      all.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    all.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  all +=
      "a\xF0\x9F\x98\x80"
      "b\xFF"
      "c\xE6\xB7";
  EXPECT_EQ(Utf8ToGbkByIconv(all), Utf8ToGbk(all));
}

}  // namespace
}  // namespace quorvana::text
