#include "tools/fax_tidier.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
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

// The first CR or LF at or after p, or end; sixteen bytes at a time.
const char* FindLineEnd(const char* p, const char* end) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int bits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (bits != 0) return p + __builtin_ctz(static_cast<unsigned>(bits));
  }
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

// The number of CR and LF bytes: the most lines `text` can have, less one.
std::size_t CountLineEnds(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  std::size_t count = 0;
  while (end - p >= 16) {
    // Byte counters, summed before any can pass 255.
    __m128i counters = _mm_setzero_si128();
    for (int i = 0; i < 255 && end - p >= 16; ++i, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  for (; p < end; ++p) count += (*p == '\n' || *p == '\r') ? 1 : 0;
  return count;
}

// Replaces every "ab" of s[0, n) by c, left to right, without looking again
// at what was put in; returns the new length.
std::size_t ReplacePair(char* s, std::size_t n, char a, char b, char c) {
  std::size_t write = 0;
  for (std::size_t read = 0; read < n;) {
    if (s[read] == a && read + 1 < n && s[read + 1] == b) {
      s[write++] = c;
      read += 2;
    } else {
      s[write++] = s[read++];
    }
  }
  return write;
}

// TidyFaxNumber for a line that holds no double-byte character once its
// full-width digits are ASCII, which is nearly every fax line: the same steps
// in place in a reused buffer, with no allocation. For any other line it
// answers nullopt and the caller takes TidyFaxNumber itself.
class OneByteLineTidier {
 public:
  std::optional<std::string_view> Tidy(std::string_view line) {
    // One byte in front of each for a "0" put in front.
    if (work_.size() < line.size() + 1) {
      work_.resize(line.size() + 1);
      bare_.resize(line.size() + 1);
    }
    char* s = work_.data() + 1;
    // The same bytes without blanks and hyphens, for lines that need no more.
    char* const bare = bare_.data() + 1;
    std::size_t n = 0;
    std::size_t m = 0;
    unsigned seen = 0;    // kBlank, kHyphen
    bool paired = false;  // a blank or hyphen right after another
    // The part before the first "," or "/", full-width digits made ASCII on
    // the way.
    for (std::size_t pos = 0; pos < line.size();) {
      const auto c = static_cast<unsigned char>(line[pos]);
      const unsigned kind = kByteKinds[c];
      if (kind == kPlain) {
        s[n++] = static_cast<char>(c);
        bare[m++] = static_cast<char>(c);
        ++pos;
        continue;
      }
      if (kind == kCut) break;
      if (kind == kLead) {
        // GBK full-width digits are A3 B0 ("０") to A3 B9 ("９").
        const auto trail = pos + 1 < line.size() ? static_cast<unsigned char>(line[pos + 1]) : 0;
        if (c != 0xA3 || trail < 0xB0 || trail > 0xB9) return std::nullopt;
        s[n++] = static_cast<char>('0' + (trail - 0xB0));
        bare[m++] = static_cast<char>('0' + (trail - 0xB0));
        pos += 2;
        continue;
      }
      paired |= n > 0 && (s[n - 1] == ' ' || s[n - 1] == '-');
      seen |= kind;
      s[n++] = static_cast<char>(c);
      ++pos;
    }
    if (!paired) {
      if (std::optional<std::string_view> number = FromBare(s, n, bare, m)) return number;
    }
    // The four pair replacements. Without blanks only "--" can change
    // anything.
    if ((seen & kBlank) != 0) {
      n = ReplacePair(s, n, ' ', ' ', ' ');
      n = ReplacePair(s, n, ' ', '-', '-');
      n = ReplacePair(s, n, '-', '-', '-');
      n = ReplacePair(s, n, '-', ' ', '-');
    } else if (paired) {
      n = ReplacePair(s, n, '-', '-', '-');
    }
    // A country prefix dropped, at most 255 bytes kept.
    std::string_view t(s, n);
    if (t.starts_with("86-") || t.starts_with("86 ")) {
      s += 3;
      n = std::min<std::size_t>(n - 3, text::kValueLimit);
    }
    t = std::string_view(s, n);
    if (t.starts_with("0086-") || t.starts_with("0086 ")) {
      s += 5;
      n = std::min<std::size_t>(n - 5, text::kValueLimit);
    }
    if (n == 0 || s[0] != '0') {
      *--s = '0';
      ++n;
    }
    // The Hong Kong and Taiwan prefixes are digits, which turning blanks
    // into hyphens leaves alone.
    t = std::string_view(s, n);
    if (t.starts_with("00852") || t.starts_with("00886")) return std::string_view("0");
    // Blanks become hyphens, and hyphens go.
    if (seen != 0) {
      std::size_t write = 0;
      for (std::size_t read = 0; read < n; ++read) {
        s[write] = s[read];
        write += (s[read] != ' ' && s[read] != '-') ? 1 : 0;
      }
      n = write;
    }
    return std::string_view(s, n);
  }

 private:
  // The rest for a line `s` (n bytes) without two blanks or hyphens in a
  // row, where the pair replacements change nothing: a country prefix
  // dropped, a "0" put in front, and blanks and hyphens gone, which `bare`
  // (m bytes) already is. nullopt when the 255-byte cut after a dropped
  // prefix would apply.
  static std::optional<std::string_view> FromBare(const char* s, std::size_t n, char* bare,
                                                  std::size_t m) {
    std::size_t dropped = 0;       // of s
    std::size_t dropped_bare = 0;  // of bare
    const std::string_view all(s, n);
    if (all.starts_with("86-") || all.starts_with("86 ")) {
      dropped = 3;
      dropped_bare = 2;
      if (n - dropped > text::kValueLimit) return std::nullopt;
    }
    const std::string_view after(s + dropped, n - dropped);
    if (after.starts_with("0086-") || after.starts_with("0086 ")) {
      dropped += 5;
      dropped_bare += 4;
      if (n - dropped > text::kValueLimit) return std::nullopt;
    }
    const std::string_view rest(s + dropped, n - dropped);
    char* number = bare + dropped_bare;
    std::size_t size = m - dropped_bare;
    if (rest.empty() || rest[0] != '0') {  // then it cannot start with "00"
      *--number = '0';
      ++size;
    } else if (rest.starts_with("00852") || rest.starts_with("00886")) {
      return std::string_view("0");
    }
    return std::string_view(number, size);
  }

  // What the first pass needs to know of a byte.
  enum ByteKind : unsigned char { kPlain = 0, kBlank = 1, kHyphen = 2, kCut = 4, kLead = 8 };
  static constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds[' '] = kBlank;
    kinds['-'] = kHyphen;
    kinds[','] = kCut;
    kinds['/'] = kCut;
    for (int c = 0x81; c <= 0xFE; ++c) kinds[c] = kLead;
    return kinds;
  }();

  std::string work_;
  std::string bare_;
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The reject list as the keep rule reads it: only four-byte lines can match
// an area code, compared in small letters.
class RejectedAreas {
 public:
  explicit RejectedAreas(const std::vector<std::string>& reject_list) {
    for (const std::string& line : reject_list) {
      if (line.size() == 4) areas_.push_back(text::AsciiLower(line));
    }
  }

  // KeepFaxNumber for a number without double-byte characters.
  bool Keeps(std::string_view number) const {
    if (number.size() < 11 || number.size() > 12) return false;
    char area[4];
    for (int i = 0; i < 4; ++i) area[i] = LowerAscii(number[i]);
    for (const std::string& rejected : areas_) {
      if (std::memcmp(area, rejected.data(), 4) == 0) return false;
    }
    return true;
  }

 private:
  std::vector<std::string> areas_;
};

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
  const std::string_view all = source_text_.view();
  // Room for the most lines there can be, reserved once: growing a list of a
  // million views would briefly hold it twice, while pages reserved and never
  // filled cost nothing.
  source_lines_.reserve(all.empty() ? 0 : CountLineEnds(all) + 1);

  kept_text_.clear();
  kept_count_ = 0;
  // A kept number has at most 14 bytes with its CR LF and comes from a line
  // of at least 11 with its end, so this is room enough; untouched pages of
  // it cost nothing.
  kept_text_.reserve((all.size() / 11 + 1) * 14);
  OneByteLineTidier tidier;
  const RejectedAreas rejected(reject_list);
  auto keep = [this](std::string_view number) {
    kept_text_.append(number);
    kept_text_.append("\r\n");
    ++kept_count_;
  };
  // Lines end at CR LF, LF or CR; a final line end adds no empty line.
  const char* const end = all.data() + all.size();
  for (const char* start = all.data(); start < end;) {
    const char* stop = FindLineEnd(start, end);
    const std::string_view line(start, stop - start);
    source_lines_.push_back(line);
    // Trimmed: every byte <= 32 off both ends.
    const char* first = start;
    const char* last = stop;
    while (first < last && static_cast<unsigned char>(*first) <= 0x20) ++first;
    while (last > first && static_cast<unsigned char>(last[-1]) <= 0x20) --last;
    const std::string_view trimmed(first, last - first);
    if (!trimmed.empty()) {
      if (std::optional<std::string_view> number = tidier.Tidy(trimmed)) {
        if (rejected.Keeps(*number)) keep(*number);
      } else {
        std::string slow = TidyFaxNumber(trimmed);
        if (KeepFaxNumber(slow, reject_list)) keep(slow);
      }
    }
    if (stop == end) break;
    start = stop + 1;
    if (*stop == '\r' && start < end && *start == '\n') ++start;
  }
  Save(output_path, encoding);
  return kept_count_;
}

std::vector<std::string> FaxTidier::KeptNumbers() const {
  std::vector<std::string> numbers;
  numbers.reserve(kept_count_);
  for (std::size_t start = 0; start < kept_text_.size();) {
    const std::size_t line_end = kept_text_.find("\r\n", start);
    numbers.emplace_back(kept_text_, start, line_end - start);
    start = line_end + 2;
  }
  return numbers;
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
  // target stays as it was either way. UTF-8 is made in pieces of about
  // 1 MiB, each ending at a line end.
  if (encoding == ListEncoding::kUtf8) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    for (std::size_t start = 0; start < kept_text_.size();) {
      std::size_t stop = kept_text_.find('\n', std::min(start + kPiece, kept_text_.size() - 1));
      stop = stop == std::string::npos ? kept_text_.size() : stop + 1;
      writer->Write(text::GbkToUtf8(std::string_view(kept_text_).substr(start, stop - start)));
      start = stop;
    }
  } else {
    writer->Write(kept_text_);
  }
  writer->Commit();
}

}  // namespace quorvana::tools
