// ProvinceOf apart from the phone reader: the directory's statistics need it
// in programs that link no phone library.
#include <string>
#include <string_view>
#include <utility>

#include "directory/phone_number.h"
#include "text/encoding.h"

namespace quorvana::directory {

std::string ProvinceOf(std::string_view gbk_place) {
  const std::string place = text::GbkToUtf8(gbk_place);
  // The geocoder names the autonomous regions short, with no mark after them
  // ("广西桂林市"): without this the whole place would pass for a province.
  static constexpr std::pair<std::string_view, std::string_view> kRegions[] = {
      {"内蒙古", "内蒙古自治区"},
      {"广西", "广西壮族自治区"},
      {"宁夏", "宁夏回族自治区"},
      {"新疆", "新疆维吾尔自治区"},
      {"西藏", "西藏自治区"}};
  for (const auto& [short_name, full_name] : kRegions) {
    if (place.starts_with(short_name)) return text::Utf8ToGbk(full_name);
  }
  std::size_t end = std::string::npos;
  for (const char* mark : {"特别行政区", "自治区", "省", "市"}) {
    std::size_t at = place.find(mark);
    if (at != std::string::npos) {
      at += std::string_view(mark).size();
      if (end == std::string::npos || at < end) end = at;
    }
  }
  return text::Utf8ToGbk(place.substr(0, end));
}

}  // namespace quorvana::directory
