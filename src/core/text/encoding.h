// Conversions between GBK (code page 936) and Unicode, by tables that are
// built from iconv once, so that any text converts in linear time.
//
// Used only at the edges: the browser, widgets, the terminal and the keyword
// encoder. A character that GBK cannot hold becomes "?"; invalid input bytes
// become "?" (to GBK) or U+FFFD (from GBK) and never stop the conversion.
#pragma once

#include <string>
#include <string_view>

namespace quorvana::text {

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// Utf8ToGbk through iconv character by character, without building the
// tables: the same bytes, which Utf8ToGbk gives this way for its first few
// short texts.
std::string Utf8ToGbkByIconv(std::string_view utf8);

}  // namespace quorvana::text
