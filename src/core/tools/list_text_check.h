// Telling what an input list file holds before a tool works on it: GBK text,
// UTF-8 text (with or without a byte-order mark), or no text at all.
//
// The rule for a whole file: a NUL byte anywhere means it is no text. A file
// whose every byte sequence is strict UTF-8 and which holds something beyond
// ASCII is UTF-8. Anything else is GBK, also a file that is partly UTF-8: a
// list mixing the two is a GBK list with pasted-in pieces far more often
// than the reverse, and reading it as GBK keeps every GBK field right where
// reading it as UTF-8 would lose them all. Pure ASCII is the same in both.
// For a file that is not UTF-8, uchardet is asked about the first 64 KiB:
// when that part is not even well-formed GBK and uchardet names an encoding
// of another language, or when it is full of control bytes, it is no text.
//
// The sniffer is fed the file piece by piece and stops wanting more once the
// answer is GBK, so a GBK list costs a look at its first lines; only a UTF-8
// list is read through. Callers that stop early must still check the rest
// for NUL bytes (HasNul). Not thread-safe; one sniffer per file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvana::tools {

enum class ListTextKind { kGbk, kUtf8, kNotText };

class ListTextSniffer {
 public:
  // Feeds the next piece of the file. False once more of the file cannot
  // change the answer except by a NUL byte.
  bool Feed(std::string_view bytes);

  // The answer for the whole file, once every piece (or every piece until
  // Feed returned false) was fed.
  ListTextKind Result() const;

  // Length of the UTF-8 byte-order mark at the start: 0 or 3.
  std::size_t BomSize() const { return bom_size_; }

 private:
  bool FeedUtf8(std::string_view bytes);

  std::string head_;     // the first 64 KiB, for the legacy checks
  std::string pending_;  // an unfinished UTF-8 sequence at the end of a piece
  std::size_t bom_size_ = 0;
  bool started_ = false;
  bool nul_ = false;
  bool utf8_valid_ = true;
  bool non_ascii_ = false;
};

// True when `bytes` hold a NUL byte.
bool HasNul(std::string_view bytes);

// The length of the longest prefix of `bytes` that is whole, strict UTF-8
// sequences (no overlong forms, surrogates or values past U+10FFFF).
std::size_t ValidUtf8Prefix(std::string_view bytes);

// The message that refuses `path` as no list text; names the file (GBK).
std::string NotTextMessage(const std::string& path);

}  // namespace quorvana::tools
