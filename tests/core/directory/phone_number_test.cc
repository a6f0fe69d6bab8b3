// Telephone texts as Chinese numbers, and the shape cache against whole parses.
#include "directory/phone_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "directory_test_rows.h"

namespace quorvana::directory {
namespace {

using testing::Gbk;

struct PhoneCase {
  const char* text;
  const char* e164;
  PhoneType type;
  bool valid;
  const char* place;
  const char* extension;
};

const PhoneCase kPhoneCases[] = {
    {"0755-12345678", "+8675512345678", PhoneType::kFixedLine, true, "广东省深圳市", ""},
    {"(0755) 8888 1234", "+8675588881234", PhoneType::kFixedLine, true, "广东省深圳市", ""},
    {"（０７５５）８８８８１２３４", "+8675588881234", PhoneType::kFixedLine, true, "广东省深圳市",
     ""},
    {"021-66778899", "+862166778899", PhoneType::kFixedLine, true, "上海市", ""},
    {"+86 21 6677 8899", "+862166778899", PhoneType::kFixedLine, true, "上海市", ""},
    {"0086-21-66778899", "+862166778899", PhoneType::kFixedLine, true, "上海市", ""},
    {"+86 0755 12345678", "+8675512345678", PhoneType::kFixedLine, true, "广东省深圳市", ""},
    {"13912345678", "+8613912345678", PhoneType::kMobile, true, "江苏省常州市", ""},
    {"+86 139 1234 5678", "+8613912345678", PhoneType::kMobile, true, "江苏省常州市", ""},
    {"8613912345678", "+8613912345678", PhoneType::kMobile, true, "江苏省常州市", ""},
    {"010-12345678 转 801", "+861012345678", PhoneType::kFixedLine, true, "北京市", "801"},
    {"010-12345678分机801", "+861012345678", PhoneType::kFixedLine, true, "北京市", "801"},
    {"0755-12345678 ext. 12", "+8675512345678", PhoneType::kFixedLine, true, "广东省深圳市", "12"},
    {"0571-8765432", "+865718765432", PhoneType::kOther, false, "", ""},
    {"12345", "+8612345", PhoneType::kOther, false, "", ""},
    {"abc", "", PhoneType::kNone, false, "", ""},
    {"", "", PhoneType::kNone, false, "", ""},
    {"---", "", PhoneType::kNone, false, "", ""},
};

class PhoneReaderTest : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(PhoneReaderTest, ReadsTheNumber) {
  const PhoneCase& c = GetParam();
  PhoneReader reader;
  // The first read parses whole; the second may take the shortcut.
  for (int round = 0; round < 2; ++round) {
    const PhoneInfo info = reader.Read(Gbk(c.text));
    EXPECT_EQ(info.e164, c.e164) << c.text;
    EXPECT_EQ(info.type, c.type) << c.text;
    EXPECT_EQ(info.valid, c.valid) << c.text;
    EXPECT_EQ(info.place, Gbk(c.place)) << c.text;
    EXPECT_EQ(info.extension, c.extension) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PhoneReaderTest, ::testing::ValuesIn(kPhoneCases));

// Numbers read by the shortcut read as the whole parse does, a prefix with
// different digits after it included.
TEST(PhoneReader, ShapeCacheAgreesWithWholeParses) {
  const char* const forms[] = {"0%s-%s", "+86 %s %s", "%s%s"};
  const char* const starts[] = {"755", "10",  "21", "571", "769", "139", "150",
                                "186", "400", "95", "3",   "0",   "1"};
  PhoneReader cached;
  std::mt19937 random(3);
  int compared = 0;
  for (const char* form : forms) {
    for (const char* start : starts) {
      for (int n = 0; n < 10; ++n) {
        std::string subscriber;
        for (int i = 4 + n % 7; i > 0; --i) subscriber += static_cast<char>('0' + random() % 10);
        char text[48];
        std::snprintf(text, sizeof text, form, start, subscriber.c_str());
        EXPECT_EQ(cached.Read(text), cached.ReadWhole(text)) << text;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 300);
}

// The cached answers are reused for every number of the same length and
// first seven national digits: over every start of a Chinese number (area
// codes, mobile and service prefixes), a second number of the same start
// and length but other digits after it reads as its own whole parse does.
TEST(PhoneReader, AnswersCachedByTheFirstDigitsHoldForEveryNumberSharingThem) {
  PhoneReader cached;
  std::mt19937 random(11);
  auto digits = [&random](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  int compared = 0;
  for (int start = 10; start < 1000; ++start) {
    for (int length : {7, 8, 9, 10, 11, 12}) {
      // Both share their first seven national digits; the first fills the cache.
      const std::string head = std::to_string(start) + digits(7 - std::to_string(start).size());
      for (int twice = 0; twice < 2; ++twice) {
        const std::string national = head.substr(0, std::min(length, 7)) + digits(length - 7);
        for (const std::string& text : {"0" + national, "+86 " + national}) {
          ASSERT_EQ(cached.Read(text), cached.ReadWhole(text)) << text;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 20000);
}

TEST(PhoneMergeKey, IsTheE164FormElseTheDigits) {
  PhoneReader reader;
  const std::string parsed = Gbk("0755-12345678");
  EXPECT_EQ(PhoneMergeKey(reader.Read(parsed), parsed), "+8675512345678");
  const std::string other = Gbk("见网站");
  EXPECT_EQ(PhoneMergeKey(reader.Read(other), other), "");
  const std::string full_width = Gbk("电话：１２ab3");
  PhoneInfo none;
  EXPECT_EQ(PhoneMergeKey(none, full_width), "123");
}

TEST(ProvinceOf, TakesTheProvincePart) {
  struct Case {
    const char* place;
    const char* province;
  } cases[] = {
      {"广东省深圳市", "广东省"},
      {"上海市", "上海市"},
      {"内蒙古自治区呼和浩特市", "内蒙古自治区"},
      // As the geocoder writes them.
      {"内蒙古呼和浩特市", "内蒙古自治区"},
      {"广西桂林市", "广西壮族自治区"},
      {"新疆乌鲁木齐市", "新疆维吾尔自治区"},
      {"宁夏银川市", "宁夏回族自治区"},
      {"西藏拉萨市", "西藏自治区"},
      {"香港特别行政区", "香港特别行政区"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProvinceOf(Gbk(c.place)), Gbk(c.province)) << c.place;
  // The geocoder's own place of a Guilin number.
  PhoneReader reader;
  EXPECT_EQ(ProvinceOf(reader.Read(Gbk("0773-2812345")).place), Gbk("广西壮族自治区"));
}

}  // namespace
}  // namespace quorvana::directory
