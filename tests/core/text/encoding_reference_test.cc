// The table-driven conversions against iconv itself, the way the program
// converted before: whole text handed to iconv, a replacement and a skip for
// every sequence it refuses. Every basic-plane character, every GBK byte pair
// and mixed random texts must come out byte for byte the same.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "text/encoding.h"

namespace quorvana::text {
namespace {

std::size_t SkipUtf8(std::string_view in, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(in[pos]);
  std::size_t len = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
  std::size_t n = 1;
  while (n < len && pos + n < in.size() &&
         (static_cast<unsigned char>(in[pos + n]) & 0xC0) == 0x80) {
    ++n;
  }
  return n;
}

std::string IconvReference(const char* to, const char* from, std::string_view in,
                           std::string_view replacement, bool utf8_input) {
  iconv_t cd = iconv_open(to, from);
  std::string out;
  std::size_t pos = 0;
  while (pos < in.size()) {
    char* src = const_cast<char*>(in.data() + pos);
    std::size_t src_left = in.size() - pos;
    char buffer[4096];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    int err = errno;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    pos = in.size() - src_left;
    if (rc != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    out.append(replacement);
    pos += utf8_input ? SkipUtf8(in, pos) : 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

std::string ReferenceToGbk(std::string_view utf8) {
  return IconvReference("CP936", "UTF-8", utf8, "?", true);
}
std::string ReferenceFromGbk(std::string_view gbk) {
  return IconvReference("UTF-8", "CP936", gbk, "\xEF\xBF\xBD", false);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

TEST(EncodingReferenceTest, EveryBasicPlaneCharacterAsIconvConvertsIt) {
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8 = "a";
    AppendUtf8(utf8, cp);
    utf8 += "b";
    ASSERT_EQ(Utf8ToGbk(utf8), ReferenceToGbk(utf8))
        << "U+" << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(EncodingReferenceTest, EveryTwoByteUtf8SequenceAndOddLeads) {
  // Overlong forms, stray continuation bytes, leads without their bytes,
  // surrogates and code points past U+10FFFF.
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = 0; second <= 0xFF; ++second) {
      const char bytes[] = {'x', static_cast<char>(first), static_cast<char>(second), 'y'};
      std::string_view in(bytes, sizeof bytes);
      ASSERT_EQ(Utf8ToGbk(in), ReferenceToGbk(in)) << first << " " << second;
    }
  }
  for (std::string_view in : {"\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x80\x80\x80",
                              "\xF0\x9F\x98\x80", "\xE0\x80\xAF", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_EQ(Utf8ToGbk(in), ReferenceToGbk(in));
  }
}

TEST(EncodingReferenceTest, EveryGbkByteAndBytePairAsIconvDecodesIt) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail), 'z'};
      std::string_view in(bytes, sizeof bytes);
      ASSERT_EQ(GbkToUtf8(in), ReferenceFromGbk(in)) << lead << " " << trail;
    }
    const char alone = static_cast<char>(lead);
    ASSERT_EQ(GbkToUtf8(std::string_view(&alone, 1)),
              ReferenceFromGbk(std::string_view(&alone, 1)));
  }
}

TEST(EncodingReferenceTest, MixedRandomTexts) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    ASSERT_EQ(Utf8ToGbk(bytes), ReferenceToGbk(bytes));
    ASSERT_EQ(GbkToUtf8(bytes), ReferenceFromGbk(bytes));
    std::string text;
    for (int i = 0; i < 1000; ++i) AppendUtf8(text, static_cast<char32_t>(random() % 0x11000));
    ASSERT_EQ(Utf8ToGbk(text), ReferenceToGbk(text));
  }
}

}  // namespace
}  // namespace quorvana::text
