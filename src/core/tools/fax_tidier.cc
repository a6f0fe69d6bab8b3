#include "tools/fax_tidier.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "io/error.h"
#include "io/text_file.h"
#include "text/encoding.h"
#include "text/gbk_text.h"
#include "tools/list_text_check.h"

namespace quorvana::tools {

namespace {

bool HasDoubleByte(std::string_view s) {
  for (char c : s) {
    if (text::IsLeadByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// text::ReplaceAll for the tidier's patterns, none of which holds a letter
// or is shorter than what it is replaced by. A line without double-byte
// characters (nearly every line once step 3 has run) is all one-byte
// characters, where ReplaceAll is a plain left-to-right byte replace; that is
// done here in place, without an allocation per step.
void Replace(std::string& s, std::string_view x, std::string_view y, bool single_bytes) {
  std::size_t at = s.find(x);
  if (at == std::string::npos) return;
  if (!single_bytes) {
    s = text::ReplaceAll(s, x, y);
    return;
  }
  std::size_t write = at;
  std::size_t read = at;
  while (read < s.size()) {
    // Patterns are a byte or two: an inline compare beats a call to memcmp.
    if (s[read] == x[0] && s.size() - read >= x.size() &&
        std::equal(x.begin() + 1, x.end(), s.data() + read + 1)) {
      std::memcpy(s.data() + write, y.data(), y.size());
      write += y.size();
      read += x.size();
    } else {
      s[write++] = s[read++];
    }
  }
  s.resize(write);
}

// Step 3's ten replace-alls, "１" by "1" up to "０" by "0", in one pass.
// Each replaces a whole double-byte character by one ASCII byte, so the
// character boundaries of the rest never move and no pass can create a match
// for a later one: one walk over the characters gives the same text.
std::string FullWidthDigitsToAscii(std::string s) {
  // GBK full-width digits are A3 B0 ("０") to A3 B9 ("９").
  if (s.find('\xA3') == std::string::npos) return s;
  std::size_t out = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t len = text::CharLength(s, pos);
    unsigned char trail = len == 2 ? static_cast<unsigned char>(s[pos + 1]) : 0;
    if (len == 2 && s[pos] == '\xA3' && trail >= 0xB0 && trail <= 0xB9) {
      s[out++] = static_cast<char>('0' + (trail - 0xB0));
    } else {
      for (std::size_t i = 0; i < len; ++i) s[out++] = s[pos + i];
    }
    pos += len;
  }
  s.resize(out);
  return s;
}

std::string_view KeepBefore(std::string_view s, char c) { return s.substr(0, s.find(c)); }

// Splits at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string_view> SplitViews(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  // Room for the most lines there can be, reserved once: growing a list of a
  // million views would briefly hold it twice, while pages reserved and never
  // filled cost nothing.
  lines.reserve(std::count(text.begin(), text.end(), '\n') +
                std::count(text.begin(), text.end(), '\r') + 1);
  const char* const end = text.data() + text.size();
  const char* start = text.data();
  // The next LF, searched again only once passed, so a file of CR-only line
  // ends is not searched to its end for every line.
  const char* lf = static_cast<const char*>(std::memchr(start, '\n', end - start));
  while (start < end) {
    if (lf != nullptr && lf < start) {
      lf = static_cast<const char*>(std::memchr(start, '\n', end - start));
    }
    // The line ends at the next LF or at a CR before it.
    const char* stop = lf ? lf : end;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', stop - start));
    if (cr) stop = cr;
    lines.emplace_back(start, stop - start);
    if (stop == end) break;
    start = stop + 1;
    if (*stop == '\r' && start < end && *start == '\n') ++start;
  }
  return lines;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && text::AsciiLower(a) == text::AsciiLower(b);
}

// The file name inside a GBK message; names on disk are UTF-8.
std::string NameForMessage(const std::string& path) { return text::Utf8ToGbk(path); }

}  // namespace

std::string TidyFaxNumber(std::string_view line) {
  // Steps 1 and 2 on the view, so only the part that matters is copied.
  std::string s(KeepBefore(KeepBefore(line, ','), '/'));
  s = FullWidthDigitsToAscii(std::move(s));
  // Later steps only put in or take out ASCII, so this holds to the end.
  const bool single_bytes = !HasDoubleByte(s);
  Replace(s, "  ", " ", single_bytes);
  Replace(s, " -", "-", single_bytes);
  Replace(s, "--", "-", single_bytes);
  Replace(s, "- ", "-", single_bytes);
  if (s.starts_with("86-") || s.starts_with("86 ")) s = text::TextFrom(s, 4);
  if (s.starts_with("0086-") || s.starts_with("0086 ")) s = text::TextFrom(s, 6);
  if (s.empty() || s[0] != '0') s.insert(0, 1, '0');
  Replace(s, " ", "-", single_bytes);
  if (s.starts_with("00852")) s = "0";
  if (s.starts_with("00886")) s = "0";
  Replace(s, "-", "", single_bytes);
  return s;
}

bool KeepFaxNumber(std::string_view number, const std::vector<std::string>& reject_list) {
  if (number.size() < 11 || number.size() > 12) return false;
  std::string_view area = number.substr(0, 4);
  for (const std::string& rejected : reject_list) {
    if (SameIgnoringCase(area, rejected)) return false;
  }
  return true;
}

std::vector<std::string> DefaultRejectList() { return {"0999", "0991"}; }

std::size_t FaxTidier::Run(const std::string& input_path, const std::string& output_path,
                           const std::vector<std::string>& reject_list, ListEncoding encoding,
                           bool* converted_from_utf8) {
  ListText text;
  try {
    text = ListText::Read(input_path);
  } catch (const Error&) {
    throw Error("Cannot open file " + NameForMessage(input_path));
  }
  ListTextSniffer sniffer;
  sniffer.Feed(text.view());
  const ListTextKind kind = HasNul(text.view()) ? ListTextKind::kNotText : sniffer.Result();
  if (kind == ListTextKind::kNotText) throw Error(NotTextMessage(input_path));
  const bool from_utf8 = encoding == ListEncoding::kUtf8 || kind == ListTextKind::kUtf8;
  if (converted_from_utf8) *converted_from_utf8 = encoding == ListEncoding::kGbk && from_utf8;
  if (from_utf8) {
    std::string_view bytes = text.view();
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // no part of the first line
    text = ListText(text::Utf8ToGbk(bytes));
  }
  source_lines_.clear();
  source_text_ = std::move(text);
  source_lines_ = SplitViews(source_text_.view());

  kept_numbers_.clear();
  kept_numbers_.reserve(source_lines_.size());
  for (std::string_view line : source_lines_) {
    std::string_view trimmed = text::Trimmed(line);
    if (trimmed.empty()) continue;
    std::string number = TidyFaxNumber(trimmed);
    // A fresh copy: 11 or 12 bytes sit inside the string object itself,
    // where the worked-on line may hold a larger block.
    if (KeepFaxNumber(number, reject_list))
      kept_numbers_.emplace_back(number.data(), number.size());
  }
  Save(output_path, encoding);
  return kept_numbers_.size();
}

void FaxTidier::Save(const std::string& output_path, ListEncoding encoding) const {
  std::optional<io::AtomicFileWriter> writer;
  try {
    io::CheckCanReplace(output_path);
    writer.emplace(output_path);
  } catch (const Error&) {
    throw Error("Cannot create file " + NameForMessage(output_path));
  }
  // A failure past creation (a full disk...) keeps its own message; the
  // target stays as it was either way. Written in blocks of 1 MiB.
  std::string block;
  block.reserve((std::size_t{1} << 20) + 64);
  auto flush = [&] {
    writer->Write(encoding == ListEncoding::kUtf8 ? text::GbkToUtf8(block) : block);
    block.clear();
  };
  for (const std::string& number : kept_numbers_) {
    block.append(number);
    block.append("\r\n");
    if (block.size() >= (std::size_t{1} << 20)) flush();
  }
  flush();
  writer->Commit();
}

}  // namespace quorvana::tools
