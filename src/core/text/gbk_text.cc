/*
 * Implements the GBK byte-string helpers, each stepping through characters with CharLength so that
 * a double-byte character is passed over whole and never split or matched from its trail byte.
 * PageLines copies a page once and keeps 32-bit line starts, so LineView slices any line without a
 * string per line; its views last until the next Assign or Clear.
 */
#include "text/gbk_text.h"

#include <algorithm>
#include <limits>

namespace quorvana::text {

namespace {

// Only one-byte letters fold: the trail byte of a double-byte character may
// look like an ASCII capital, and folding it would match another character.
bool MatchesIgnoringCase(std::string_view text, std::size_t pos, std::string_view x) {
  // A match must fit in what is left of text; ReplaceAll only calls this with pos below
  // text.size(), so the subtraction cannot wrap.
  if (text.size() - pos < x.size()) return false;
  for (std::size_t i = 0; i < x.size();) {
    // Both bytes of a double-byte character must match exactly, unfolded, so a trail byte such as
    // 'A' never matches 'a'.
    if (CharLength(text, pos + i) == 2) {
      if (text[pos + i] != x[i]) return false;
      if (i + 1 < x.size() && text[pos + i + 1] != x[i + 1]) return false;
      i += 2;
      continue;
    }
    if (LowerAscii(text[pos + i]) != LowerAscii(x[i])) return false;
    ++i;
  }
  return true;
}

}  // namespace

std::string_view CutBytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t pos = 0;
  // Example, limit 3 over "a" and two double-byte characters: pos goes 0 to 1 to 3, then 3 + 2 > 3
  // stops the walk, giving 3 bytes.
  while (pos < limit) {
    std::size_t len = CharLength(text, pos);
    if (pos + len > limit) break;
    pos += len;
  }
  return text.substr(0, pos);
}

std::string_view Trimmed(std::string_view text) {
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string TextFrom(std::string_view text, std::size_t pos, std::size_t limit) {
  // Positions are 1-based, with 0 read as 1: TextFrom("86-123", 4) gives "123".
  if (pos == 0) pos = 1;
  if (text.size() < pos) return {};
  return std::string(CutBytes(text.substr(pos - 1), limit));
}

std::string RestAfter(std::string_view text, std::string_view x) {
  std::size_t at = text.find(x);
  if (at == std::string_view::npos) return {};
  // The 255-byte cut comes before the trim, so leading blanks count toward the limit.
  return std::string(Trimmed(CutBytes(text.substr(at + x.size()))));
}

std::string PartBefore(std::string_view text, std::string_view x) {
  std::size_t at = text.find(x);
  if (at == std::string_view::npos) return {};
  return std::string(text.substr(0, at));
}

std::string ReplaceAll(std::string_view text, std::string_view x, std::string_view y) {
  if (x.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const char first = LowerAscii(x.front());
  std::size_t kept = 0;  // text before this is in `out`
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The first byte alone rules out most places; a lead byte never folds.
    if (LowerAscii(text[pos]) == first && MatchesIgnoringCase(text, pos, x)) {
      out.append(text.substr(kept, pos - kept)).append(y);
      // The match is skipped whole and y is never searched again; kept marks the first byte not
      // yet copied to out.
      pos += x.size();
      kept = pos;
      continue;
    }
    // Stepping by character, not by byte, is what keeps a match from starting on a trail byte.
    pos += CharLength(text, pos);
  }
  out.append(text.substr(std::min(kept, text.size())));
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (std::size_t pos = 0; pos < out.size();) {
    std::size_t len = CharLength(out, pos);
    if (len == 1) out[pos] = LowerAscii(out[pos]);
    pos += len;
  }
  return out;
}

std::string Decimal(long long value) { return std::to_string(value); }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, pos - start));
      // CR LF is one line end, while a lone CR or LF each ends a line: "a\r\n\nb" gives "a", "",
      // "b".
      if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
      start = ++pos;
    } else {
      ++pos;
    }
  }
  // Only a last line with no line end is added here, so a final line end adds no empty line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void PageLines::Assign(std::string_view text) {
  Clear();
  // Starts are stored as uint32, so the text is clipped to what they can address.
  text = text.substr(0, std::numeric_limits<std::uint32_t>::max());
  text_.assign(text);
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < size) {
    const char c = data[pos];
    if (c != '\r' && c != '\n') {
      ++pos;
      continue;
    }
    starts_.push_back(static_cast<std::uint32_t>(start));
    if (c == '\r' && pos + 1 < size && data[pos + 1] == '\n') ++pos;
    start = ++pos;
  }
  if (start < size) starts_.push_back(static_cast<std::uint32_t>(start));
  // The closing offset bounds the last line, so starts_[i + 1] always exists for a counted line.
  // Example "a\nb": starts {0, 2, 3}, Count 2; "a\n" gives {0, 2}, Count 1.
  if (!starts_.empty()) starts_.push_back(static_cast<std::uint32_t>(size));
}

void PageLines::Clear() {
  text_.clear();
  starts_.clear();
  // Gives the memory of a huge page back rather than keeping it for the next.
  text_.shrink_to_fit();
  starts_.shrink_to_fit();
}

std::string_view PageLines::LineView(int index) const {
  if (index < 0 || index >= Count()) return {};
  const std::size_t i = static_cast<std::size_t>(index);
  const std::size_t start = starts_[i];
  std::size_t end = starts_[i + 1];
  // A line holds no CR or LF, so any at its end belong to its line end.
  if (end > start && text_[end - 1] == '\n') --end;
  if (end > start && text_[end - 1] == '\r') --end;
  return CutBytes(std::string_view(text_).substr(start, end - start), kLineLimit);
}

}  // namespace quorvana::text
