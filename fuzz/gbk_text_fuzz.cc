// Fuzz target: the GBK text terms, with the properties their callers rely on.
//
// Input: a limit byte, two length-prefixed search texts, then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "text/gbk_text.h"

namespace {

using namespace quorvana;
using fuzz::Check;

// True when `part` ends on a character boundary of `text`, read from its start.
bool EndsOnBoundary(std::string_view text, std::size_t end) {
  // Steps one whole character at a time; if a character straddles end, pos overshoots. For
  // example, with a two-byte character at 0 and end 1, pos becomes 2 and the answer is false.
  std::size_t pos = 0;
  while (pos < end) pos += text::CharLength(text, pos);
  return pos == end;
}

// Every byte from 0 to 32 counts as blank, control bytes included; bytes of 0x80 and above never
// do.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  // One byte, so 0 to 255; the same limit feeds both CutBytes and TextFrom.
  const std::size_t limit = input.TakeByte();
  const std::string_view x = input.TakeString(16);
  const std::string_view y = input.TakeString(16);
  const std::string_view text = input.Rest();

  const std::string_view cut = text::CutBytes(text, limit);
  Check(cut.size() <= limit && text.substr(0, cut.size()) == cut, "CutBytes: no prefix in limit");
  Check(EndsOnBoundary(text, cut.size()), "CutBytes: splits a character");
  // A character straddling the limit is dropped whole, so a cut may fall one byte short. With
  // limit 2 over "a" and a two-byte character, the cut is 1, and 1 + 1 >= 2 holds.
  Check(text.size() <= limit ? cut.size() == text.size() : cut.size() + 1 >= limit,
        "CutBytes: cut too short");

  const std::string_view trimmed = text::Trimmed(text);
  Check(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())),
        "Trimmed: blank left at an end");
  // Only checks that the trimmed text appears somewhere in the text, not where.
  Check(text.find(trimmed) != std::string_view::npos, "Trimmed: not a part of the text");

  const std::string rest = text::RestAfter(text, x);
  Check(rest.size() <= text::kValueLimit, "RestAfter: longer than the value limit");
  // A mark absent from the text must yield nothing.
  Check(text::Contains(text, x) || rest.empty(), "RestAfter: text for an absent mark");
  const std::string before = text::PartBefore(text, x);
  Check(before.size() <= text.size(), "PartBefore: longer than the text");
  const std::string from = text::TextFrom(text, limit);
  Check(from.size() <= text::kValueLimit, "TextFrom: longer than the value limit");

  const std::string replaced = text::ReplaceAll(text, x, y);
  // An empty mark replaces nothing, and a same-length replacement keeps the size, whatever is
  // found.
  if (x.empty() || x.size() == y.size()) {
    Check(replaced.size() == text.size(), "ReplaceAll: size changed");
  }
  const std::string removed = text::RemoveAll(text, x);
  Check(removed.size() <= text.size(), "RemoveAll: text grew");
  Check(text::AsciiLower(text).size() == text.size(), "AsciiLower: size changed");

  // Both splitters read the same text; each PageLines line must be the start of the matching
  // SplitLines line, cut to kLineLimit at most.
  const std::vector<std::string> lines = text::SplitLines(text);
  const text::PageLines page(text);
  Check(page.Count() == static_cast<int>(lines.size()), "PageLines and SplitLines count apart");
  for (int i = 0; i < page.Count(); ++i) {
    const std::string_view line = page.LineView(i);
    const std::string& whole = lines[static_cast<std::size_t>(i)];
    Check(line.size() <= text::PageLines::kLineLimit, "PageLines: line over the limit");
    Check(whole.substr(0, line.size()) == line, "PageLines and SplitLines lines apart");
    Check(whole.find_first_of("\r\n") == std::string::npos, "SplitLines: line end kept");
  }
  // Indexes past either end give an empty line rather than reading outside the page.
  Check(page.Line(page.Count()).empty() && page.Line(-1).empty(), "PageLines: line past the end");
  return 0;
}
