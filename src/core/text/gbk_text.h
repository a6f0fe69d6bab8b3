// Text terms over GBK byte strings.
//
// Every page text, label and field in the core is a std::string of GBK
// (code page 936) bytes. Positions and lengths count bytes; a Chinese
// character is two bytes, a lead byte 0x81..0xFE followed by a trail byte.
// Searches are byte-exact and case-sensitive; replacements ignore ASCII
// letter case and never start a match on a trail byte.
//
// Cuts to a byte limit never split a double-byte character: they stop before
// it, so a value never ends in half a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvana::text {

// The longest value the readers take after a label.
inline constexpr std::size_t kValueLimit = 255;

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length in bytes of the character starting at text[pos]: 2 for a lead byte
// with a following byte, else 1. Inline: every walk over a text calls it.
inline std::size_t CharLength(std::string_view text, std::size_t pos) {
  return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// A one-byte letter in lower case; any other byte as it is.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// At most `limit` bytes from the start of `text`, cut before a double-byte
// character that would not fit.
std::string_view CutBytes(std::string_view text, std::size_t limit = kValueLimit);

// Every byte <= 32 removed at both ends. The full-width space A1 A1 stays.
std::string_view Trimmed(std::string_view text);

inline bool Contains(std::string_view text, std::string_view x) {
  return text.find(x) != std::string_view::npos;
}
inline bool StartsWith(std::string_view text, std::string_view x) { return text.starts_with(x); }

// At most `limit` bytes from byte `pos` (1-based); empty when text is
// shorter than pos.
std::string TextFrom(std::string_view text, std::size_t pos, std::size_t limit = kValueLimit);

// The text after the first x, at most 255 bytes of it, trimmed. Empty when x
// is absent or ends the text.
std::string RestAfter(std::string_view text, std::string_view x);

// The text before the first x; empty when x is absent.
std::string PartBefore(std::string_view text, std::string_view x);

// Every x replaced by y, left to right, ASCII case ignored, no rescan of what
// was put in; a match never begins on a trail byte.
std::string ReplaceAll(std::string_view text, std::string_view x, std::string_view y);
inline std::string RemoveAll(std::string_view text, std::string_view x) {
  return ReplaceAll(text, x, {});
}

// ASCII capitals lowered; trail bytes of double-byte characters untouched.
std::string AsciiLower(std::string_view text);

// Decimal text of a signed number, "-" for negatives.
std::string Decimal(long long value);

// The body text of a page as lines, the way a plain multi-line edit holds it:
// split at CR LF, LF or CR; a final empty line is not counted; a line reads as
// at most 4096 bytes; a line past the end reads empty.
//
// One copy of the text and four bytes per line: a page of nothing but line
// breaks costs a small multiple of its size, not a string per line. Text past
// 4 GiB - 1 bytes is dropped.
class PageLines {
 public:
  static constexpr std::size_t kLineLimit = 4096;

  PageLines() = default;
  explicit PageLines(std::string_view text) { Assign(text); }

  void Assign(std::string_view text);
  void Clear();
  int Count() const { return starts_.empty() ? 0 : static_cast<int>(starts_.size() - 1); }
  std::string Line(int index) const { return std::string(LineView(index)); }
  // The same bytes as Line, valid until the next Assign or Clear.
  std::string_view LineView(int index) const;

 private:
  std::string text_;
  // Where each line starts, then where the text after the last line end
  // starts; empty for no lines.
  std::vector<std::uint32_t> starts_;
};

// Splits a whole file's text at CR LF, LF or CR, without the line ends. A
// final line end does not add an empty line. No length limit.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace quorvana::text
