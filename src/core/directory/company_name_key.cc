#include "directory/company_name_key.h"

#include "text/gbk_text.h"

namespace quorvana::directory {

namespace {

void AddAscii(char c, std::string* key) {
  if (c >= 'A' && c <= 'Z') {
    key->push_back(static_cast<char>(c - 'A' + 'a'));
  } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
    key->push_back(c);
  }
  // Everything else of ASCII is a blank, a control or punctuation.
}

}  // namespace

std::string CompanyNameKey(std::string_view gbk_name) {
  std::string key;
  key.reserve(gbk_name.size());
  for (std::size_t pos = 0; pos < gbk_name.size();) {
    const std::size_t length = text::CharLength(gbk_name, pos);
    const auto lead = static_cast<unsigned char>(gbk_name[pos]);
    if (length == 1) {
      if (lead < 0x80) AddAscii(gbk_name[pos], &key);
    } else {
      const auto trail = static_cast<unsigned char>(gbk_name[pos + 1]);
      if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
        // The full-width row: ASCII 0x21..0x7E moved by 0x80.
        AddAscii(static_cast<char>(trail - 0x80), &key);
      } else if (lead != 0xA1 && lead != 0xA9) {
        // Rows A1 (blanks, quotes, brackets, marks) and A9 (box drawing) are
        // punctuation; the rest are characters of a name.
        key.append(gbk_name.substr(pos, 2));
      }
    }
    pos += length;
  }
  return key;
}

}  // namespace quorvana::directory
