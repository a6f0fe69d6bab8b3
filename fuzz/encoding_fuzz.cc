// Fuzz target: the conversions between GBK and UTF-8.
//
// Input: any bytes, converted both ways. Two properties: GbkToUtf8 always
// gives valid UTF-8, and a valid UTF-8 text survives the way to GBK and back
// except for the characters GBK cannot hold, which become "?".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/encoding.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = text::GbkToUtf8(bytes);
  fuzz::Check(IsValidUtf8(utf8), "GbkToUtf8 gave invalid UTF-8");
  const std::string gbk = text::Utf8ToGbk(bytes);

  if (IsValidUtf8(bytes)) {
    // Once through GBK, a text is stable: the second trip changes nothing.
    const std::string back = text::GbkToUtf8(gbk);
    fuzz::Check(text::Utf8ToGbk(back) == gbk, "GBK round trip not stable");
    // Without a character GBK lacks, the trip gives the text back.
    const auto questions = [](std::string_view s) {
      std::size_t n = 0;
      for (char c : s) n += c == '?';
      return n;
    };
    if (questions(gbk) == questions(bytes)) {
      fuzz::Check(back == bytes, "GbkToUtf8(Utf8ToGbk(x)) differs from x");
    }
  }
  return 0;
}
