// ProvinceOf apart from the phone reader: the directory's statistics need it
// in programs that link no phone library.
#include <string>

#include "directory/phone_number.h"
#include "text/encoding.h"

namespace quorvana::directory {

std::string ProvinceOf(std::string_view gbk_place) {
  const std::string place = text::GbkToUtf8(gbk_place);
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
