// Compiled without any charset flag: the literals here are UTF-8 source text.
#include "text/gbk_literal.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvana::text {

const std::string& KeywordFromGbkCompiledFile();

namespace {

using namespace literals;

TEST(GbkLiteralTest, ConvertsOnceToGbkBytes) {
  EXPECT_EQ("深圳 机械"_gbk, "\xC9\xEE\xDB\xDA \xBB\xFA\xD0\xB5");
  EXPECT_EQ("联系人："_gbk.size(), 8u);
  EXPECT_EQ("abc"_gbk, "abc");
  // One conversion per literal: the same text object every time.
  auto address = [] { return &"传真："_gbk; };
  EXPECT_EQ(address(), address());
}

TEST(GbkLiteralTest, SameBytesInAFileCompiledWithTheGbkFlag) {
  EXPECT_EQ(KeywordFromGbkCompiledFile(), "深圳 机械"_gbk);
}

TEST(GbkLiteralTest, TextGbkLacksIsAProgramFault) {
  EXPECT_THROW("a😀"_gbk, std::logic_error);
  EXPECT_EQ("a?b"_gbk, "a?b");  // a question mark of its own is fine
}

}  // namespace
}  // namespace quorvana::text
