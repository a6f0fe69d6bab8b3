#include "tools/list_text_check.h"

#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::tools {

using namespace text::literals;

namespace {

constexpr std::size_t kHeadSize = 65536;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool AllAscii(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// Length of the strict UTF-8 sequence at p[0..n), 0 when it is invalid, or
// n + 1 when it is cut off by the end.
std::size_t SequenceLength(const unsigned char* p, std::size_t n) {
  const unsigned char c = p[0];
  std::size_t len;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= n) return n + 1;
    const unsigned char t = p[i];
    if (i == 1 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) return 0;
  }
  return len;
}

// C0 control bytes that have no place in a text file.
bool IsStrayControl(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A &&
         c != 0x1B;
}

// Lead bytes followed by a byte that cannot trail, or bytes no GBK text has.
bool WellFormedGbk(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xFF) return false;
    if (!text::IsLeadByte(c)) continue;
    if (i + 1 == s.size()) return true;  // cut off by the sample's end
    const auto t = static_cast<unsigned char>(s[++i]);
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
  }
  return true;
}

// True when uchardet takes the text for an encoding GBK cannot stand for.
bool LooksLikeAnotherEncoding(std::string_view head) {
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
      uchardet_new(), &uchardet_delete);
  if (!detector) return false;
  if (uchardet_handle_data(detector.get(), head.data(), head.size()) != 0) return false;
  uchardet_data_end(detector.get());
  std::string name = text::AsciiLower(uchardet_get_charset(detector.get()));
  if (name.empty() || name == "ascii" || name == "utf-8") return false;
  return !(name.starts_with("gb") || name.starts_with("hz"));
}

}  // namespace

bool HasNul(std::string_view bytes) {
  return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

std::size_t ValidUtf8Prefix(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the most of any list, eight bytes at a time.
    while (i + 8 <= n && AllAscii(p + i)) i += 8;
    if (i == n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = SequenceLength(p + i, n - i);
    if (len == 0 || len > n - i) break;
    i += len;
  }
  return i;
}

bool ListTextSniffer::Feed(std::string_view bytes) {
  if (!started_ && !bytes.empty()) {
    started_ = true;
    if (bytes.starts_with(kBom)) bom_size_ = kBom.size();
  }
  if (head_.size() < kHeadSize) {
    head_.append(bytes.substr(0, kHeadSize - head_.size()));
  }
  if (HasNul(bytes)) nul_ = true;
  if (nul_) return false;
  if (utf8_valid_) utf8_valid_ = FeedUtf8(bytes);
  // A file that is no UTF-8 is GBK or no text; that needs only the head.
  return utf8_valid_ || head_.size() < kHeadSize;
}

bool ListTextSniffer::FeedUtf8(std::string_view bytes) {
  if (!pending_.empty()) {
    // Finish the sequence cut at the end of the last piece.
    std::size_t take = std::min<std::size_t>(bytes.size(), 4 - pending_.size());
    pending_.append(bytes.substr(0, take));
    const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
    std::size_t len = SequenceLength(p, pending_.size());
    if (len == 0) return false;
    if (len > pending_.size()) return true;  // still unfinished: a tiny piece
    non_ascii_ = true;
    bytes.remove_prefix(len - (pending_.size() - take));
    pending_.clear();
  }
  std::size_t valid = ValidUtf8Prefix(bytes);
  if (valid < bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + valid;
    if (SequenceLength(p, bytes.size() - valid) != bytes.size() - valid + 1) return false;
    pending_.assign(bytes.substr(valid));
  }
  if (!non_ascii_) {
    non_ascii_ = std::any_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(valid),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
  return true;
}

ListTextKind ListTextSniffer::Result() const {
  if (nul_) return ListTextKind::kNotText;
  if (utf8_valid_ && pending_.empty() && non_ascii_) return ListTextKind::kUtf8;
  std::size_t stray = std::count_if(head_.begin(), head_.end(), [](char c) {
    return IsStrayControl(static_cast<unsigned char>(c));
  });
  // A stray control byte now and then is a fault in one record; many are not text.
  if (stray * 100 > head_.size()) return ListTextKind::kNotText;
  if (!utf8_valid_ && !WellFormedGbk(head_) && LooksLikeAnotherEncoding(head_)) {
    return ListTextKind::kNotText;
  }
  return ListTextKind::kGbk;
}

std::string NotTextMessage(const std::string& path) {
  // File names on disk are UTF-8.
  return "文件"_gbk + text::Utf8ToGbk(path) + "不是GBK或UTF-8编码的文本名录文件，没有处理"_gbk;
}

}  // namespace quorvana::tools
