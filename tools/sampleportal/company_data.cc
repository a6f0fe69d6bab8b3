#include "sampleportal/company_data.h"

#include <array>

#include "text/gbk_text.h"

namespace quorvana::sampleportal {

namespace {

struct Town {
  const char* name;
  const char* area_code;
  const char* district;
};

// Town names and dialling codes are generic; the streets and numbers are not.
constexpr std::array<Town, 8> kTowns = {{
    {"深圳", "0755", "宝安区"},
    {"东莞", "0769", "长安镇"},
    {"佛山", "0757", "顺德区"},
    {"宁波", "0574", "北仑区"},
    {"温州", "0577", "瓯海区"},
    {"苏州", "0512", "吴中区"},
    {"青岛", "0532", "城阳区"},
    {"厦门", "0592", "集美区"},
}};

constexpr std::array<const char*, 16> kTradeSyllables = {
    "恒", "瑞", "达", "祥", "宏", "华", "鑫", "源", "泰", "丰", "隆", "盛", "嘉", "锦", "晟", "拓"};
constexpr std::array<const char*, 8> kTrades = {"机械设备", "五金制品", "电子科技", "塑胶制品",
                                                "包装材料", "纺织品",   "模具",     "照明电器"};
constexpr std::array<const char*, 16> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                                   "周", "吴", "徐", "孙", "马", "朱", "胡", "郭"};
constexpr std::array<const char*, 16> kGivenNames = {
    "伟", "芳", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明", "超"};
constexpr std::array<const char*, 4> kTitles = {"经理", "销售经理", "总经理", "业务主管"};
constexpr std::array<const char*, 6> kStreets = {"工业大道", "建设路", "科技园路",
                                                 "兴业路",   "振华路", "新城大道"};

template <typename Pool>
const char* Pick(Random& random, const Pool& pool) {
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

Company MakeCompany(std::uint64_t seed, PortalId portal, std::string_view member) {
  std::string code = text::AsciiLower(member);
  Random random(Hash(Hash(seed, text::Decimal(static_cast<int>(portal))), code));
  const Town& town = kTowns[static_cast<std::size_t>(random.Below(kTowns.size()))];
  Company c;
  c.city = town.name;
  std::string first = Pick(random, kTradeSyllables);
  std::string second = Pick(random, kTradeSyllables);
  c.name = c.city + first + second + Pick(random, kTrades) + "有限公司";
  c.surname = Pick(random, kSurnames);
  c.given = Pick(random, kGivenNames);
  if (random.Below(2) == 0) c.given += Pick(random, kGivenNames);
  c.honorific = random.Below(2) == 0 ? "先生" : "女士";
  c.title = Pick(random, kTitles);
  c.phone = std::string(town.area_code) + "-" + static_cast<char>('2' + random.Below(7)) +
            random.Digits(7);
  static constexpr std::array<const char*, 5> kMobilePrefixes = {"13", "15", "18", "17", "19"};
  c.mobile = std::string(Pick(random, kMobilePrefixes)) + random.Digits(9);
  c.fax = std::string(town.area_code) + "-" + static_cast<char>('2' + random.Below(7)) +
          random.Digits(7);
  c.website = "http://www." + code + ".example.com";
  c.postcode = static_cast<char>('1' + random.Below(8)) + random.Digits(5);
  c.address = c.city + "市" + town.district + Pick(random, kStreets) +
              text::Decimal(1 + random.Below(300)) + "号";
  return c;
}

std::string MakeMember(std::uint64_t seed, PortalId portal, std::string_view keyword, int page,
                       int index, int variant) {
  std::uint64_t h = Hash(seed, text::Decimal(static_cast<int>(portal)));
  h = Hash(h, keyword);
  h = Hash(h, text::Decimal(page));
  h = Hash(h, text::Decimal(index));
  static const char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string member = "q";
  for (int i = 0; i < 7; ++i) {
    member.push_back(kBase36[h % 36]);
    h /= 36;
  }
  member.push_back(static_cast<char>('0' + variant % 10));
  return member;
}

int VariantDigit(std::string_view member) {
  if (member.empty() || member.back() < '0' || member.back() > '9') return 0;
  return member.back() - '0';
}

}  // namespace quorvana::sampleportal
