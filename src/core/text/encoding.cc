#include "text/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "text/gbk_literal.h"

namespace quorvana::text {

namespace {

// One iconv descriptor, for building the tables below.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv's failure value: no other way to write it.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole of `in` as one character; nothing when iconv refuses it or
  // makes more than one character of it.
  std::string One(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[16];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) ||
        src_left != 0) {
      return {};
    }
    return std::string(buffer, static_cast<std::size_t>(dst - buffer));
  }

 private:
  iconv_t cd_;
};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// A valid UTF-8 sequence's code point and length at `pos`; length 0 for a
// sequence iconv refuses (bad lead, missing continuation, overlong form,
// surrogate, beyond U+10FFFF).
struct Decoded {
  char32_t cp;
  std::size_t length;
};

Decoded DecodeUtf8(std::string_view in, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[pos + i]); };
  const unsigned char c = byte(0);
  std::size_t length;
  char32_t cp;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    cp = c & 0x0F;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    cp = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (pos + length > in.size()) return {0, 0};
  const unsigned char second = byte(1);
  if (second < low || second > high) return {0, 0};
  cp = (cp << 6) | (second & 0x3F);
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return {cp, length};
}

// How far a refused UTF-8 sequence is skipped: its lead byte and the bytes
// that really continue it.
std::size_t Utf8SequenceLength(std::string_view in, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(in[pos]);
  std::size_t len = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
  std::size_t n = 1;
  while (n < len && pos + n < in.size() &&
         (static_cast<unsigned char>(in[pos + n]) & 0xC0) == 0x80) {
    ++n;
  }
  return n;
}

// Code page 936 as two lookup tables, filled once from iconv itself, so the
// conversions take time linear in the text whatever its characters: asking
// iconv to go on after every character it cannot convert costs a rescan of
// what it was handed, and a page full of no-break spaces, emoji or Hangul
// took seconds per megabyte.
constexpr int kLeadFirst = 0x81;
constexpr int kTrailFirst = 0x40;
constexpr int kTrailCount = 0xFF - kTrailFirst;  // 0x40..0xFE

// Index of a lead and trail byte pair in Cp936Tables::from_pair.
std::size_t PairIndex(int lead, int trail) {
  return static_cast<std::size_t>(lead - kLeadFirst) * kTrailCount +
         static_cast<std::size_t>(trail - kTrailFirst);
}

struct Cp936Tables {
  // Basic-plane code point -> GBK: 0 none, below 0x100 one byte, else two
  // bytes, lead byte high.
  std::vector<std::uint16_t> from_unicode;
  // (lead - 0x81) * kTrailCount + (trail - 0x40) -> code point, 0 for none.
  std::vector<std::uint16_t> from_pair;
  // Single bytes 0x80..0xFF -> code point, 0 for none.
  std::array<std::uint16_t, 128> from_single{};
};

std::atomic<bool> tables_built{false};

const Cp936Tables& Tables() {
  static const Cp936Tables tables = [] {
    Cp936Tables t;
    t.from_unicode.assign(0x10000, 0);
    Converter to_gbk("CP936", "UTF-8");
    std::string utf8;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      utf8.clear();
      AppendUtf8(utf8, cp);
      const std::string gbk = to_gbk.One(utf8);
      if (gbk.size() == 1) {
        t.from_unicode[cp] = static_cast<unsigned char>(gbk[0]);
      } else if (gbk.size() == 2) {
        t.from_unicode[cp] = static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                                                        static_cast<unsigned char>(gbk[1]));
      }
    }
    // The reverse from the forward table: every character the code page
    // holds has one GBK form, and decoding agrees with encoding for it.
    t.from_pair.assign(static_cast<std::size_t>(0xFF - kLeadFirst) * kTrailCount, 0);
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
      const std::uint16_t code = t.from_unicode[cp];
      if (code == 0) continue;
      if (code < 0x100) {
        t.from_single[code - 0x80] = static_cast<std::uint16_t>(cp);
      } else {
        const int lead = code >> 8;
        const int trail = code & 0xFF;
        t.from_pair[PairIndex(lead, trail)] = static_cast<std::uint16_t>(cp);
      }
    }
    // Byte pairs that decode but that no character encodes to (iconv's
    // decoder is more lenient than its encoder for a few codes).
    Converter to_utf8("UTF-8", "CP936");
    for (int lead = kLeadFirst; lead <= 0xFE; ++lead) {
      for (int trail = kTrailFirst; trail <= 0xFE; ++trail) {
        const std::size_t index = PairIndex(lead, trail);
        if (t.from_pair[index] != 0) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const std::string decoded = to_utf8.One(std::string_view(pair, 2));
        if (decoded.empty()) continue;
        const Decoded d = DecodeUtf8(decoded, 0);
        if (d.length == decoded.size() && d.cp < 0x10000) {
          t.from_pair[index] = static_cast<std::uint16_t>(d.cp);
        }
      }
    }
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      if (t.from_single[byte - 0x80] != 0) continue;
      const char one = static_cast<char>(byte);
      const std::string decoded = to_utf8.One(std::string_view(&one, 1));
      const Decoded d = decoded.empty() ? Decoded{0, 0} : DecodeUtf8(decoded, 0);
      if (d.length != 0 && d.length == decoded.size() && d.cp < 0x10000) {
        t.from_single[byte - 0x80] = static_cast<std::uint16_t>(d.cp);
      }
    }
    tables_built.store(true, std::memory_order_release);
    return t;
  }();
  return tables;
}

}  // namespace

namespace {

// The conversion loop, with `code_of` giving a basic-plane character's GBK
// code as the tables hold it (0: none).
template <typename CodeOf>
std::string Utf8ToGbkWith(std::string_view utf8, CodeOf code_of) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  const std::size_t size = utf8.size();
  while (pos < size) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++pos;
      continue;
    }
    const Decoded d = DecodeUtf8(utf8, pos);
    const std::uint16_t code = d.length != 0 && d.cp < 0x10000 ? code_of(d.cp) : 0;
    if (code == 0) {
      out.push_back('?');
      pos += Utf8SequenceLength(utf8, pos);
    } else {
      if (code >= 0x100) out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
      pos += d.length;
    }
  }
  return out;
}

// Short conversions left to make through iconv before the tables are built.
std::atomic<int> short_conversions_left{16};

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  // A few characters (a search on the command line) are asked of iconv one
  // by one: building the tables costs more than the rest of such a run. A
  // program that converts more builds them all the same.
  constexpr std::size_t kShort = 64;
  if (utf8.size() <= kShort && !tables_built.load(std::memory_order_acquire) &&
      short_conversions_left.fetch_sub(1, std::memory_order_relaxed) > 0) {
    return Utf8ToGbkByIconv(utf8);
  }
  const Cp936Tables& t = Tables();
  return Utf8ToGbkWith(utf8, [&t](char32_t cp) { return t.from_unicode[cp]; });
}

std::string Utf8ToGbkByIconv(std::string_view utf8) {
  Converter to_gbk("CP936", "UTF-8");
  return Utf8ToGbkWith(utf8, [&to_gbk](char32_t cp) -> std::uint16_t {
    std::string one;
    AppendUtf8(one, cp);
    const std::string gbk = to_gbk.One(one);
    if (gbk.size() == 1) return static_cast<unsigned char>(gbk[0]);
    if (gbk.size() != 2) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                                      static_cast<unsigned char>(gbk[1]));
  });
}

std::string Utf8LiteralToGbk(std::string_view utf8) {
  std::string gbk = Utf8ToGbk(utf8);
  // A "?" that was not in the source stands for a character GBK lacks: a
  // fault in the program's own text, not in any input.
  if (std::count(gbk.begin(), gbk.end(), '?') != std::count(utf8.begin(), utf8.end(), '?')) {
    throw std::logic_error("text literal not representable in GBK: " + std::string(utf8));
  }
  return gbk;
}

std::string GbkToUtf8(std::string_view gbk) {
  const Cp936Tables& t = Tables();
  std::string out;
  out.reserve(gbk.size() * 3 / 2 + 16);
  std::size_t pos = 0;
  const std::size_t size = gbk.size();
  while (pos < size) {
    const unsigned char c = static_cast<unsigned char>(gbk[pos]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++pos;
      continue;
    }
    if (c >= kLeadFirst && c <= 0xFE && pos + 1 < size) {
      const unsigned char trail = static_cast<unsigned char>(gbk[pos + 1]);
      if (trail >= kTrailFirst && trail <= 0xFE) {
        const std::uint16_t cp = t.from_pair[PairIndex(c, trail)];
        if (cp != 0) {
          AppendUtf8(out, cp);
          pos += 2;
          continue;
        }
      }
    }
    const std::uint16_t single = t.from_single[c - 0x80];
    if (single != 0) {
      AppendUtf8(out, single);
    } else {
      out.append("\xEF\xBF\xBD");  // U+FFFD, and on with the next byte
    }
    ++pos;
  }
  return out;
}

}  // namespace quorvana::text
