/*
 * Builds the sample portal's companies and member codes from a seed through chained Hash calls. A
 * hash either seeds the Random that MakeCompany draws from, pool by pool in a fixed order, or is
 * spelled out in base 36 by MakeMember and MakeSharedMember. Shared codes carry the company number
 * in characters two and three. MakeCompany recognises shared codes and seeds from their first
 * three characters alone.
 */
#include "sampleportal/company_data.h"

#include <array>

#include "portals/portal_registry.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

struct Town {
  std::string name;
  const char* area_code;
  std::string district;
};

// Town names and dialling codes are generic; the streets and numbers are not.
const std::array<Town, 8> kTowns = {{
    {"深圳"_gbk, "0755", "宝安区"_gbk},
    {"东莞"_gbk, "0769", "长安镇"_gbk},
    {"佛山"_gbk, "0757", "顺德区"_gbk},
    {"宁波"_gbk, "0574", "北仑区"_gbk},
    {"温州"_gbk, "0577", "瓯海区"_gbk},
    {"苏州"_gbk, "0512", "吴中区"_gbk},
    {"青岛"_gbk, "0532", "城阳区"_gbk},
    {"厦门"_gbk, "0592", "集美区"_gbk},
}};

const std::array<std::string, 16> kTradeSyllables = {
    "恒"_gbk, "瑞"_gbk, "达"_gbk, "祥"_gbk, "宏"_gbk, "华"_gbk, "鑫"_gbk, "源"_gbk,
    "泰"_gbk, "丰"_gbk, "隆"_gbk, "盛"_gbk, "嘉"_gbk, "锦"_gbk, "晟"_gbk, "拓"_gbk};
const std::array<std::string, 8> kTrades = {"机械设备"_gbk, "五金制品"_gbk, "电子科技"_gbk,
                                            "塑胶制品"_gbk, "包装材料"_gbk, "纺织品"_gbk,
                                            "模具"_gbk,     "照明电器"_gbk};
const std::array<std::string, 16> kSurnames = {
    "王"_gbk, "李"_gbk, "张"_gbk, "刘"_gbk, "陈"_gbk, "杨"_gbk, "黄"_gbk, "赵"_gbk,
    "周"_gbk, "吴"_gbk, "徐"_gbk, "孙"_gbk, "马"_gbk, "朱"_gbk, "胡"_gbk, "郭"_gbk};
const std::array<std::string, 16> kGivenNames = {
    "伟"_gbk, "芳"_gbk, "敏"_gbk, "静"_gbk, "丽"_gbk, "强"_gbk, "磊"_gbk, "军"_gbk,
    "洋"_gbk, "勇"_gbk, "艳"_gbk, "杰"_gbk, "娟"_gbk, "涛"_gbk, "明"_gbk, "超"_gbk};
const std::array<std::string, 4> kTitles = {"经理"_gbk, "销售经理"_gbk, "总经理"_gbk,
                                            "业务主管"_gbk};
const std::array<std::string, 6> kStreets = {"工业大道"_gbk, "建设路"_gbk, "科技园路"_gbk,
                                             "兴业路"_gbk,   "振华路"_gbk, "新城大道"_gbk};

const char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Writes the low digits first, exactly count characters, and drops any higher ones. For example,
// 38 with count 2 gives "21".
void AppendBase36(std::string& out, std::uint64_t value, int count) {
  for (int i = 0; i < count; ++i) {
    out.push_back(kBase36[value % 36]);
    value /= 36;
  }
}

// "s", two characters naming the company, five of the portal's, the variant.
constexpr std::size_t kSharedMemberLength = 9;
// The "s" plus the two company characters, the only part that names a shared company.
constexpr std::size_t kSharedIdLength = 3;

// Recognised by shape alone. MakeMember codes are also nine characters but start with "q", so they
// never match.
bool IsSharedMember(std::string_view code) {
  return code.size() == kSharedMemberLength && code.front() == 's';
}

// Each call consumes exactly one draw from random.
template <typename Pool>
const typename Pool::value_type& Pick(Random& random, const Pool& pool) {
  return pool[static_cast<std::size_t>(random.Below(static_cast<int>(pool.size())))];
}

}  // namespace

std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::string Random::Digits(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>('0' + Below(10)));
  return out;
}

// Each byte is XORed, then multiplied, and the seed is folded into the start. One call's result
// can therefore seed the next to hash several parts.
std::uint64_t Hash(std::uint64_t seed, std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ULL ^ seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001B3ULL;
  }
  // A separator, so that ("ab", "c") and ("a", "bc") hash apart.
  h ^= 0xFF;
  h *= 0x100000001B3ULL;
  return h;
}

Company MakeCompany(std::uint64_t seed, const Portal& portal, std::string_view member) {
  // A shared code is seeded from its first three characters without the portal. Any other code is
  // seeded from the portal index and the whole lower-cased code, so case alone never changes the
  // company.
  std::string code = text::AsciiLower(member);
  // A shared company's details leave the portal out, so every portal shows
  // the same name and numbers.
  Random random(IsSharedMember(code) ? Hash(Hash(seed, "shared"), code.substr(0, kSharedIdLength))
                                     : Hash(Hash(seed, text::Decimal(PortalIndex(portal))), code));
  // Every field below takes its draws in this fixed order. Adding, removing or reordering a draw
  // changes every later field of every company.
  const Town& town = kTowns[static_cast<std::size_t>(random.Below(kTowns.size()))];
  Company c;
  c.city = town.name;
  std::string first = Pick(random, kTradeSyllables);
  std::string second = Pick(random, kTradeSyllables);
  c.name = c.city + first + second + Pick(random, kTrades) + "有限公司"_gbk;
  c.surname = Pick(random, kSurnames);
  c.given = Pick(random, kGivenNames);
  // This extra draw happens only half the time, so it shifts the draws of all later fields.
  if (random.Below(2) == 0) c.given += Pick(random, kGivenNames);
  c.honorific = random.Below(2) == 0 ? "先生"_gbk : "女士"_gbk;
  c.title = Pick(random, kTitles);
  // The first local digit is '2' to '8', followed by seven random ones.
  c.phone = std::string(town.area_code) + "-" + static_cast<char>('2' + random.Below(7)) +
            random.Digits(7);
  static constexpr std::array<const char*, 5> kMobilePrefixes = {"13", "15", "18", "17", "19"};
  c.mobile = std::string(Pick(random, kMobilePrefixes)) + random.Digits(9);
  c.fax = std::string(town.area_code) + "-" + static_cast<char>('2' + random.Below(7)) +
          random.Digits(7);
  // Built from the full member code rather than a draw, so a shared company's site still differs
  // per portal.
  c.website = "http://www." + code + ".example.com";
  c.postcode = static_cast<char>('1' + random.Below(8)) + random.Digits(5);
  c.address = c.city + "市"_gbk + town.district + Pick(random, kStreets) +
              text::Decimal(1 + random.Below(300)) + "号"_gbk;
  return c;
}

std::string MakeMember(std::uint64_t seed, const Portal& portal, std::string_view keyword, int page,
                       int index, int variant) {
  // The variant stays out of the hash, so variants of one listing differ only in their last
  // character.
  std::uint64_t h = Hash(seed, text::Decimal(PortalIndex(portal)));
  h = Hash(h, keyword);
  h = Hash(h, text::Decimal(page));
  h = Hash(h, text::Decimal(index));
  std::string member = "q";
  AppendBase36(member, h, 7);
  // Only the last decimal digit is kept: 13 gives '3'.
  member.push_back(static_cast<char>('0' + variant % 10));
  return member;
}

std::string MakeSharedMember(std::uint64_t seed, const Portal& portal, int shared, int variant) {
  std::string member = "s";
  AppendBase36(member, static_cast<std::uint64_t>(shared), 2);
  // These five characters depend on the portal, so the code differs per portal while its first
  // three characters do not.
  AppendBase36(
      member,
      Hash(Hash(Hash(seed, "shared"), text::Decimal(PortalIndex(portal))), text::Decimal(shared)),
      5);
  member.push_back(static_cast<char>('0' + variant % 10));
  return member;
}

int VariantDigit(std::string_view member) {
  if (member.empty() || member.back() < '0' || member.back() > '9') return 0;
  return member.back() - '0';
}

}  // namespace quorvana::sampleportal
