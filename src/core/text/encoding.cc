#include "text/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "text/gbk_literal.h"

namespace quorvana::text {

namespace {

// One iconv descriptor per conversion call: cheap next to page loads, and it
// keeps the functions free of shared state.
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

  // Converts `in`; on a byte sequence it cannot convert, appends
  // `replacement` and skips `skip(in, pos)` bytes.
  template <typename Skip>
  std::string Run(std::string_view in, std::string_view replacement, Skip skip) {
    std::string out;
    out.reserve(in.size() * 3 / 2 + 16);
    char buffer[4096];
    std::size_t pos = 0;
    while (pos < in.size()) {
      char* src = const_cast<char*>(in.data() + pos);
      std::size_t src_left = in.size() - pos;
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      int err = errno;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      pos = in.size() - src_left;
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (err == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
      out.append(replacement);
      pos += skip(in, pos);
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::size_t Utf8SequenceLength(std::string_view in, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(in[pos]);
  std::size_t len = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
  // Skip only as far as the bytes really continue the sequence.
  std::size_t n = 1;
  while (n < len && pos + n < in.size() &&
         (static_cast<unsigned char>(in[pos + n]) & 0xC0) == 0x80) {
    ++n;
  }
  return n;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  Converter conv("CP936", "UTF-8");
  return conv.Run(utf8, "?", Utf8SequenceLength);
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
  Converter conv("UTF-8", "CP936");
  return conv.Run(gbk, "\xEF\xBF\xBD",
                  [](std::string_view, std::size_t) { return std::size_t{1}; });
}

}  // namespace quorvana::text
