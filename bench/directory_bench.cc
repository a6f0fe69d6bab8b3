// The company directory's bench harness (see directory_speed.sh, which times
// the commands side by side with their peers).
//
//   directory_bench generate N FILE   writes N generated companies as a "|"
//                                     list (GBK, CR LF), some read twice
//   directory_bench phones N          times libphonenumber per number, whole
//                                     and through the reader's shape cache
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "directory/phone_number.h"
#include "io/text_file.h"
#include "results/company_record.h"
#include "results/list_export.h"
#include "text/encoding.h"

namespace {

using quorvana::CompanyRecord;

// The area code is stored without its leading zero, because every number built from it gets "0"
// put in front, so "755" ends up as "0755-".
struct City {
  const char* name;
  const char* area_code;
  const char* post_code;
};

// Cities are picked with sizeof kCities / sizeof kCities[0], so adding an entry here takes effect
// with no other change. The other tables below are indexed with hard-coded counts that must match
// their lengths.
const City kCities[] = {
    {"深圳", "755", "518000"}, {"东莞", "769", "523000"}, {"广州", "20", "510000"},
    {"佛山", "757", "528000"}, {"宁波", "574", "315000"}, {"温州", "577", "325000"},
    {"杭州", "571", "310000"}, {"苏州", "512", "215000"}, {"上海", "21", "200000"},
    {"北京", "10", "100000"},  {"青岛", "532", "266000"}, {"厦门", "592", "361000"},
    {"泉州", "595", "362000"}, {"无锡", "510", "214000"}, {"天津", "22", "300000"},
    {"成都", "28", "610000"},
};
const char* const kTrade[] = {"机械", "模具", "电子", "五金", "塑胶", "科技", "贸易", "服装",
                              "包装", "化工", "照明", "家具", "汽配", "阀门", "泵业", "纺织"};
const char* const kSuffix[] = {"有限公司", "厂", "制品厂", "实业有限公司", "设备有限公司"};
const char* const kSurname[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
// The empty entry leaves some contacts as a bare surname.
const char* const kTitle[] = {"先生", "女士", "经理", "（销售部）", ""};
const char* const kDistrict[] = {"宝安区", "南山区", "长安镇", "龙岗区", "鄞州区", "江北区"};
const char* const kMobilePrefix[] = {"139", "138", "137", "136", "135", "150", "151", "152",
                                     "158", "159", "186", "188", "189", "177", "180", "133"};
// Characters for the middle of names: a few hundred common ones.
const char kNameChars[] =
    "华兴盛达鑫源宏泰恒利通丰永昌瑞祥富康嘉和金凯德美新宇佳成荣发海天明辉龙腾"
    "安顺正东方联创博远志诚信合众力豪威中大立信广汇鼎峰晟铭锦润晖耀鸿运隆百川"
    "精工益友协同协力巨能万向长江蓝天绿洲星光银河日月光明前进先锋宏图伟业";

std::string Gbk(const std::string& utf8) { return quorvana::text::Utf8ToGbk(utf8); }

// "0" + area code + "-" + a first digit 2..9 + `digits` more digits. Built by
// appending: GCC 12 warns wrongly on a chain of "+" here.
std::string FixedLine(std::mt19937& random, const City& city, int digits);

// Each digit is random() % 10. A count of zero or less gives an empty string.
std::string Digits(std::mt19937& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
  return digits;
}

// With city 755 and digits 6 this builds "0755-", then one digit from '2' to '9', then six more,
// which makes a seven-digit subscriber number such as 0755-5123456.
std::string FixedLine(std::mt19937& random, const City& city, int digits) {
  std::string number = "0";
  number += city.area_code;
  number += '-';
  number += static_cast<char>('2' + random() % 8);
  number += Digits(random, digits);
  return number;
}

// One of the 16 three-digit prefixes plus 8 digits gives an 11-digit mobile number.
std::string Mobile(std::mt19937& random) {
  std::string number = kMobilePrefix[random() % 16];
  number += Digits(random, 8);
  return number;
}

int Generate(long count, const char* path) {
  // The fixed seed makes the same N produce the same file on every run, since the std::mt19937
  // sequence is fixed by the standard.
  std::mt19937 random(2024);
  // The middle characters, each 3 UTF-8 bytes.
  std::vector<std::string> name_chars;
  // The loop steps through kNameChars 3 bytes at a time and drops the terminating NUL through
  // sizeof - 1. This relies on every character in it being exactly 3 bytes.
  for (std::size_t i = 0; i + 3 <= sizeof kNameChars - 1; i += 3) {
    name_chars.emplace_back(kNameChars + i, 3);
  }
  quorvana::io::AtomicFileWriter writer(path);
  std::vector<CompanyRecord> recent;
  for (long n = 0; n < count; ++n) {
    CompanyRecord record;
    // About one row in 20 after the first one copies a remembered record and changes only its
    // contact. The copy is written but not remembered again.
    if (!recent.empty() && random() % 20 == 0) {
      // The same company read again: same name and telephone, other details.
      record = recent[random() % recent.size()];
      record.contact = Gbk(std::string(kSurname[random() % 10]) + kTitle[random() % 5]);
      writer.WriteLine(quorvana::FullRecordLine(record));
      continue;
    }
    // The same city is used for the name, the telephone, the fax, the post code and the address,
    // so these fields agree with each other.
    const City& city = kCities[random() % (sizeof kCities / sizeof kCities[0])];
    std::string name = city.name;
    for (int i = 0; i < 2; ++i) name += name_chars[random() % name_chars.size()];
    name += kTrade[random() % 16];
    name += kSuffix[random() % 5];
    record.company_name = Gbk(name);
    record.contact = Gbk(std::string(kSurname[random() % 10]) + kTitle[random() % 5]);
    // A two-digit area code always gets an 8-digit subscriber number, and a three-digit one gets 8
    // or 7 digits. The first digit is 2..9, so the Digits call adds subscriber_length - 1 more.
    const int subscriber_length = std::strlen(city.area_code) == 2 ? 8 : 8 - random() % 2;
    record.phone = "0" + std::string(city.area_code) + "-" + std::to_string(2 + random() % 8) +
                   Digits(random, subscriber_length - 1);
    if (random() % 2 == 0) record.mobile = kMobilePrefix[random() % 16] + Digits(random, 8);
    if (random() % 3 == 0) {
      record.fax = "0" + std::string(city.area_code) + "-" + std::to_string(2 + random() % 8) +
                   Digits(random, 6);
    }
    // The row index n keeps each fresh row's web site and member code distinct, while repeated
    // rows keep the copied ones.
    if (random() % 3 == 0) record.web_site = "http://www.c" + std::to_string(n) + ".example.com";
    record.member_code = "m" + std::to_string(n);
    record.post_code = city.post_code;
    // Only the first 40 name characters are used as road names.
    record.address =
        Gbk(std::string(city.name) + "市" + kDistrict[random() % 6] + name_chars[random() % 40] +
            "路" + std::to_string(1 + random() % 999) + "号");
    writer.WriteLine(quorvana::FullRecordLine(record));
    // Up to 5000 records are kept for repeats. After that a random slot is overwritten, which
    // keeps memory bounded but lets the pool still hold older rows.
    if (recent.size() < 5000) {
      recent.push_back(record);
    } else {
      recent[random() % recent.size()] = record;
    }
  }
  writer.Commit();
  return 0;
}

int Phones(long count) {
  // Numbers alternate: even indexes get fixed lines with 7-digit subscribers, and odd indexes get
  // mobiles.
  std::mt19937 random(7);
  std::vector<std::string> numbers;
  for (long i = 0; i < count; ++i) {
    const City& city = kCities[random() % (sizeof kCities / sizeof kCities[0])];
    numbers.push_back(i % 2 == 0 ? FixedLine(random, city, 6) : Mobile(random));
  }
  using Clock = std::chrono::steady_clock;
  std::size_t places = 0;
  auto start = Clock::now();
  for (const std::string& number : numbers) {
    quorvana::directory::PhoneReader whole;  // a fresh reader parses every number
    places += whole.Read(number).place.size();
    // Parsing stops after 5 seconds, and count becomes the number actually parsed, so the average
    // divides by those parsed. Stopping at index 999, for example, gives 1000.
    if (Clock::now() - start > std::chrono::seconds(5)) {
      count = &number - numbers.data() + 1;
      break;
    }
  }
  const double whole_us =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
  // A single reader is used for every number, so numbers of a shape it has seen before go through
  // its shape cache.
  quorvana::directory::PhoneReader cached;
  start = Clock::now();
  for (const std::string& number : numbers) places += cached.Read(number).place.size();
  const double cached_us =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count() / numbers.size();
  std::printf("whole parse %.1f us a number (%ld numbers); with the shape cache %.2f us (%zu)\n",
              whole_us, count, cached_us, numbers.size());
  // Summing the place lengths keeps the results in use. The exit status is 1 only when no number
  // yielded a place.
  return places == 0;
}

}  // namespace

// A non-numeric N makes std::atol return 0, so nothing is generated or timed. Any other argument
// pattern prints the usage and returns 2.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
    return Generate(std::atol(argv[2]), argv[3]);
  }
  if (argc == 3 && std::strcmp(argv[1], "phones") == 0) return Phones(std::atol(argv[2]));
  std::fprintf(stderr, "usage: directory_bench generate N FILE | phones N\n");
  return 2;
}
