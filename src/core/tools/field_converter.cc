#include "tools/field_converter.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/error.h"
#include "io/text_file.h"
#include "text/encoding.h"
#include "text/gbk_text.h"
#include "tools/list_text_check.h"

namespace quorvana::tools {

namespace {

constexpr char kFieldSeparator = '|';

// Position of the first "|" that is a character of its own, or npos.
std::size_t FindSeparator(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == kFieldSeparator) return pos;
    pos += text::CharLength(text, pos);
  }
  return std::string_view::npos;
}

// Trims `line` into *work and lowers its ASCII capitals in place; reuses the
// buffer so a long run allocates nothing per line.
void PrepareLine(std::string_view line, std::string* work) {
  work->assign(text::Trimmed(line));
  std::string& s = *work;
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t len = text::CharLength(s, pos);
    if (len == 1 && s[pos] >= 'A' && s[pos] <= 'Z') s[pos] = static_cast<char>(s[pos] - 'A' + 'a');
    pos += len;
  }
}

void BuildLine(std::string_view prepared, const FieldSelection& selection, std::string* out) {
  auto fields = SplitRecordFields(prepared);
  out->clear();
  if (selection.ticked[0]) out->append(fields[0]);
  for (int k = 1; k < CompanyRecord::kFieldCount; ++k) {
    if (!selection.ticked[k]) continue;
    out->append(selection.separator);
    out->append(fields[k]);
  }
  // Only a one-byte separator is dropped, and nothing after it is cut.
  if (selection.separator.size() == 1 && !out->empty() && (*out)[0] == selection.separator[0]) {
    out->erase(0, 1);
  }
}

}  // namespace

std::array<std::string_view, CompanyRecord::kFieldCount> SplitRecordFields(std::string_view line) {
  std::array<std::string_view, CompanyRecord::kFieldCount> fields{};
  std::string_view rest = line;
  for (int k = 0; k < CompanyRecord::kFieldCount - 1; ++k) {
    std::size_t at = FindSeparator(rest);
    if (at == std::string_view::npos) break;  // fields k.. stay empty
    fields[k] = rest.substr(0, at);
    rest.remove_prefix(at + 1);
  }
  fields[CompanyRecord::kFieldCount - 1] = rest;
  return fields;
}

std::string ConvertFieldLine(std::string_view line, const FieldSelection& selection) {
  std::string work;
  std::string out;
  PrepareLine(line, &work);
  BuildLine(work, selection, &out);
  return out;
}

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;  // reads and writes of 1 MiB
// Bytes readable past the end of the lines handed to BlockConverter: the
// scans load sixteen bytes at a time and mask off what lies beyond.
constexpr std::size_t kPadding = 16;

__m128i Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

unsigned Bits(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }

// The bits of the first `n` bytes of a sixteen-byte load.
unsigned FirstBits(unsigned bits, std::size_t n) { return n < 16 ? bits & ((1u << n) - 1) : bits; }

// GBK lead-range bytes, 0x81 to 0xFE: as signed bytes -127 to -2.
__m128i LeadBytes(__m128i v) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-128)),
                       _mm_cmplt_epi8(v, _mm_set1_epi8(-1)));
}

__m128i CapitalBytes(__m128i v) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)),
                       _mm_cmplt_epi8(v, _mm_set1_epi8('Z' + 1)));
}

bool IsLead(char c) { return text::IsLeadByte(static_cast<unsigned char>(c)); }

// True when the byte at `at` is the second byte of a double-byte character.
// Characters are read from the line's start, a lead-range byte taking the
// next byte with it, and every other byte is a character of its own; so a
// byte is a second byte exactly when the run of lead-range bytes just before
// it is odd. The run ends at the first other byte: linear over a line.
bool IsTrailByte(const char* line_begin, const char* at) {
  const char* q = at;
  while (q > line_begin && IsLead(q[-1])) --q;
  return ((at - q) & 1) != 0;
}

char LowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Copies the `n` bytes at `src`, which starts a character of the line at
// `line_begin`, to `d` with the capitals that are characters of their own
// lowered, sixteen bytes at a time; returns d + n. Reads up to 15 bytes past
// src + n and writes up to 15 past d + n. Only a capital right after a
// lead-range byte needs a closer look, and then only at its own run.
char* CopyLowered(const char* line_begin, const char* src, std::size_t n, char* d) {
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i v = Load16(src + i);
    const __m128i caps = CapitalBytes(v);
    const unsigned cap_bits = Bits(caps);
    if (cap_bits == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_add_epi8(v, _mm_and_si128(caps, _mm_set1_epi8(0x20))));
    // The byte before the block, as a pointer step back: src[i - 1] would
    // add SIZE_MAX at i == 0, undefined behaviour.
    const char* const block = src + i;
    const unsigned lead_before = block > line_begin && IsLead(block[-1]) ? 1u : 0u;
    unsigned doubtful = FirstBits(cap_bits & ((Bits(LeadBytes(v)) << 1) | lead_before), n - i);
    while (doubtful != 0) {
      const std::size_t k = i + static_cast<std::size_t>(__builtin_ctz(doubtful));
      doubtful &= doubtful - 1;
      if (IsTrailByte(line_begin, src + k)) d[k] = src[k];
    }
  }
  return d + n;
}

// The field converter over blocks of whole lines: the same result as
// ConvertFieldLine line by line, without a copy or an allocation per line.
class BlockConverter {
 public:
  explicit BlockConverter(const FieldSelection& selection) : selection_(selection) {
    for (int k = 1; k < CompanyRecord::kFieldCount; ++k) any_after_first_ |= selection.ticked[k];
    // One spare byte before the first line: see ConvertLine.
    buffer_.resize(kBlock + 1);
  }

  // Converts every line of `lines` (each ended by LF; the last may lack it)
  // into the output buffer. kPadding bytes past the end must be readable.
  void ConvertLines(std::string_view lines) {
    const char* p = lines.data();
    const char* const end = p + lines.size();
    while (p < end) {
      p = ConvertLine(p, end);
      ++count_;
    }
  }

  bool Full() const { return used_ - 1 >= kBlock; }
  std::string_view Output() const { return {buffer_.data() + 1, used_ - 1}; }
  void ClearOutput() { used_ = 1; }
  std::int64_t count() const { return count_; }

 private:
  // Converts the line that starts at `line` and ends at the next LF or at
  // `limit`; returns where the next line starts.
  const char* ConvertLine(const char* const line, const char* const limit) {
    // The first eight "|" that are characters of their own and the line end,
    // in one scan of sixteen bytes at a time, in Chinese text too. A "|"
    // after a lead-range byte may be the second byte of a character.
    const char* bars[CompanyRecord::kFieldCount - 1];
    int found = 0;
    const char* lf = nullptr;
    const __m128i bar = _mm_set1_epi8(kFieldSeparator);
    const __m128i newline = _mm_set1_epi8('\n');
    for (const char* p = line; p < limit; p += 16) {
      const __m128i v = Load16(p);
      unsigned bar_bits = FirstBits(Bits(_mm_cmpeq_epi8(v, bar)), limit - p);
      const unsigned lf_bits = FirstBits(Bits(_mm_cmpeq_epi8(v, newline)), limit - p);
      if (lf_bits != 0) bar_bits &= (lf_bits & -lf_bits) - 1;
      while (bar_bits != 0) {
        const char* at = p + __builtin_ctz(bar_bits);
        bar_bits &= bar_bits - 1;
        if (at == line || !IsLead(at[-1]) || !IsTrailByte(line, at)) bars[found++] = at;
        if (found == CompanyRecord::kFieldCount - 1) break;
      }
      if (lf_bits != 0) {
        lf = p + __builtin_ctz(lf_bits);
        break;
      }
      if (found == CompanyRecord::kFieldCount - 1) {
        lf = static_cast<const char*>(std::memchr(p, '\n', limit - p));
        break;
      }
    }
    const char* const next = lf ? lf + 1 : limit;

    // Trimmed: a CR before the LF goes with the other bytes <= 32. No "|" is
    // among them, and they end no run of lead-range bytes.
    const char* begin = line;
    const char* end = lf ? lf : limit;
    while (begin < end && static_cast<unsigned char>(*begin) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20) --end;

    // Where each field starts and stops; missing fields are empty. Plain
    // pointers: zeroing an array of views per line costs more than the split.
    const char* starts[CompanyRecord::kFieldCount];
    const char* stops[CompanyRecord::kFieldCount];
    const char* field_start = begin;
    for (int k = 0; k < found; ++k) {
      starts[k] = field_start;
      stops[k] = bars[k];
      field_start = bars[k] + 1;
    }
    for (int k = found; k < CompanyRecord::kFieldCount - 1; ++k) starts[k] = stops[k] = end;
    starts[CompanyRecord::kFieldCount - 1] = field_start;
    stops[CompanyRecord::kFieldCount - 1] = end;

    const std::string& separator = selection_.separator;
    std::size_t need = static_cast<std::size_t>(end - begin) +
                       separator.size() * (CompanyRecord::kFieldCount - 1) + 2 + kPadding;
    if (used_ + need > buffer_.size()) buffer_.resize(used_ + need + kBlock);

    // A leading one-byte separator is dropped. The line is then written one
    // byte early, over the byte before it, which is put back afterwards.
    bool drop = false;
    if (separator.size() == 1) {
      // An empty or unticked first field leaves the separator first.
      const bool first_written = selection_.ticked[0] && starts[0] != stops[0];
      drop = first_written ? LowerByte(*starts[0]) == separator[0] : any_after_first_;
    }
    char* const line_start = buffer_.data() + used_ - (drop ? 1 : 0);
    const char saved = *line_start;
    char* d = line_start;
    if (selection_.ticked[0]) d = CopyLowered(begin, starts[0], stops[0] - starts[0], d);
    for (int k = 1; k < CompanyRecord::kFieldCount; ++k) {
      if (!selection_.ticked[k]) continue;
      if (separator.size() == 1) {
        *d++ = separator[0];
      } else {
        d = std::copy(separator.begin(), separator.end(), d);
      }
      d = CopyLowered(begin, starts[k], stops[k] - starts[k], d);
    }
    if (drop) *line_start = saved;
    *d++ = '\r';
    *d++ = '\n';
    used_ = static_cast<std::size_t>(d - buffer_.data());
    return next;
  }

  const FieldSelection& selection_;
  bool any_after_first_ = false;
  std::string buffer_;
  std::size_t used_ = 1;
  std::int64_t count_ = 0;
};

// The input file, read in blocks.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) ThrowIoError(errno);
    struct stat st;
    if (::fstat(fd_, &st) == 0) {
      // A folder opens on Linux; say so now rather than at the first read.
      if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        ThrowIoError(EISDIR);
      }
      regular_ = S_ISREG(st.st_mode);
    }
  }
  ~InputFile() { ::close(fd_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to `size` bytes into `into`; 0 at the end.
  std::size_t Read(char* into, std::size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, into, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) ThrowIoError(errno);
    }
  }
  bool regular() const { return regular_; }
  void Rewind() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) ThrowIoError(errno);
  }

 private:
  int fd_;
  bool regular_ = false;
};

}  // namespace

std::int64_t ConvertFieldList(const std::string& input_path, const std::string& output_path,
                              const FieldSelection& selection, ListEncoding encoding,
                              bool* converted_from_utf8) {
  InputFile input(input_path);
  // `block` holds `capacity` bytes of the file and the padding after them.
  std::size_t capacity = kBlock;
  std::string block(capacity + kPadding, '\0');

  // What the file holds decides how it is read; a GBK list is known after
  // its first 64 KiB, a UTF-8 one after a read through. A pipe cannot be
  // read twice, so what was looked at is kept for it.
  ListTextSniffer sniffer;
  std::string replay;
  for (;;) {
    std::size_t n = input.Read(block.data(), capacity);
    if (n == 0) break;
    std::string_view piece(block.data(), n);
    if (!input.regular()) replay.append(piece);
    if (!sniffer.Feed(piece)) break;
  }
  const ListTextKind kind = sniffer.Result();
  if (kind == ListTextKind::kNotText) throw Error(NotTextMessage(input_path));
  const bool from_utf8 = encoding == ListEncoding::kUtf8 || kind == ListTextKind::kUtf8;
  if (converted_from_utf8) *converted_from_utf8 = encoding == ListEncoding::kGbk && from_utf8;
  if (input.regular()) input.Rewind();

  io::CheckCanReplace(output_path);
  io::AtomicFileWriter writer(output_path);
  BlockConverter converter(selection);
  auto flush = [&] {
    if (encoding == ListEncoding::kUtf8) {
      writer.Write(text::GbkToUtf8(converter.Output()));
    } else {
      writer.Write(converter.Output());
    }
    converter.ClearOutput();
  };
  std::string gbk_lines;
  auto convert = [&](std::string_view lines) {
    if (from_utf8) {
      gbk_lines = text::Utf8ToGbk(lines);
      const std::size_t size = gbk_lines.size();
      gbk_lines.resize(size + kPadding);
      converter.ConvertLines(std::string_view(gbk_lines.data(), size));
    } else {
      converter.ConvertLines(lines);
    }
    if (converter.Full()) flush();
  };

  // `block` holds the carried part of a line, then what was read after it.
  std::size_t carried = 0;
  std::size_t replayed = 0;
  bool first = true;
  for (;;) {
    if (carried == capacity) {  // a very long line
      capacity *= 2;
      block.resize(capacity + kPadding);
    }
    std::size_t n;
    if (replayed < replay.size()) {
      n = std::min(replay.size() - replayed, capacity - carried);
      std::memcpy(block.data() + carried, replay.data() + replayed, n);
      replayed += n;
    } else {
      n = input.Read(block.data() + carried, capacity - carried);
    }
    if (n == 0) break;
    std::string_view fresh(block.data() + carried, n);
    // Past the part the sniffer looked at, a NUL still refuses the file.
    if (HasNul(fresh)) throw Error(NotTextMessage(input_path));
    std::size_t size = carried + n;
    // A byte-order mark is no part of the first line.
    std::size_t begin = 0;
    if (first && from_utf8 && std::string_view(block.data(), size).starts_with("\xEF\xBB\xBF")) {
      begin = 3;
    }
    first = false;
    const void* last_lf = ::memrchr(block.data() + begin, '\n', size - begin);
    std::size_t whole = last_lf ? static_cast<const char*>(last_lf) - block.data() + 1 : begin;
    if (whole > begin) convert(std::string_view(block.data() + begin, whole - begin));
    carried = size - whole;
    std::memmove(block.data(), block.data() + whole, carried);
  }
  // The last line without its end.
  if (carried > 0) convert(std::string_view(block.data(), carried));
  flush();
  writer.Commit();
  return converter.count();
}

}  // namespace quorvana::tools
