// Hexadecimal digits and %XX escapes of addresses, proxy logins and the
// settings file's numbers, as bytes: no character set is assumed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvana::text {

// The value of one hexadecimal digit (either case); -1 for anything else.
int HexDigitValue(char c);

// Appends "%XX" with upper-case digits.
void AppendPercentEscape(std::string& out, unsigned char byte);

// Every byte as "%XX".
std::string PercentEncodeAll(std::string_view bytes);

// %XX to its byte, "+" to a blank when asked. Lenient, as a web server is: a
// "%" not followed by two hexadecimal digits stays as it is.
std::string PercentDecode(std::string_view encoded, bool plus_is_blank);

// %XX to its byte; none when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> PercentDecodeStrict(std::string_view encoded);

}  // namespace quorvana::text
