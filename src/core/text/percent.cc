/*
 * Hex digit values and %XX escapes over raw bytes. EscapedByte recognizes an escape for both
 * decoders: PercentDecode copies a bad "%" as it is, while PercentDecodeStrict rejects the whole
 * input.
 */
#include "text/percent.h"

namespace quorvana::text {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendPercentEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back('%');
  // High nibble first: byte 0xA3 becomes "%A3".
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

std::string PercentEncodeAll(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (unsigned char c : bytes) AppendPercentEscape(out, c);
  return out;
}

namespace {

// The byte of the escape at `at` ("%XX"), or -1 when there is none.
int EscapedByte(std::string_view text, std::size_t at) {
  // Two more bytes must follow: "%4" (size 2, at 0) fails because 2 >= 2.
  if (text[at] != '%' || at + 2 >= text.size()) return -1;
  const int high = HexDigitValue(text[at + 1]);
  const int low = HexDigitValue(text[at + 2]);
  // "%4e" gives 4 * 16 + 14 = 78.
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

std::string PercentDecode(std::string_view encoded, bool plus_is_blank) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const int byte = EscapedByte(encoded, i);
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
      // Skips the two digits; the loop's ++i then moves past the escape.
      i += 2;
    } else {
      // After a bad "%", the bytes that follow are read again as plain text.
      out.push_back(encoded[i] == '+' && plus_is_blank ? ' ' : encoded[i]);
    }
  }
  return out;
}

std::optional<std::string> PercentDecodeStrict(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out.push_back(encoded[i]);
      continue;
    }
    const int byte = EscapedByte(encoded, i);
    // A single malformed escape voids the whole result; no partial text is returned.
    if (byte < 0) return std::nullopt;
    out.push_back(static_cast<char>(byte));
    i += 2;
  }
  return out;
}

}  // namespace quorvana::text
