// "联系人："_gbk: a Chinese text written in the source as UTF-8, as the GBK
// bytes that pages, labels and files carry.
//
// Every source file stays UTF-8 and every compiler and clang tool reads it as
// such; the conversion happens once per literal, at its first use, and the
// result lives for the whole run. Use it for any literal that holds
// non-ASCII text and is compared with, or written as, domain text. A
// literal that GBK cannot hold throws at its first use, so a test catches it.
//
// A file still compiled with -fexec-charset=GBK gets the same bytes: there
// the compiler has already made the literal GBK, and it is taken as it is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvana::text {

std::string Utf8LiteralToGbk(std::string_view utf8);

// The literal's bytes as a template argument, so that each literal gets its
// own converted copy.
template <std::size_t N>
struct Utf8Literal {
  constexpr Utf8Literal(const char (&text)[N]) { std::copy_n(text, N, bytes); }  // NOLINT
  constexpr std::string_view View() const { return {bytes, N - 1}; }
  char bytes[N];
};

namespace literals {

template <Utf8Literal kText>
const std::string& operator""_gbk() {
  // U+4E2D is two bytes in GBK, three in UTF-8.
  if constexpr (sizeof("\u4e2d") == 3) {
    static const std::string as_compiled(kText.View());
    return as_compiled;
  } else {
    static const std::string converted = Utf8LiteralToGbk(kText.View());
    return converted;
  }
}

}  // namespace literals
}  // namespace quorvana::text
