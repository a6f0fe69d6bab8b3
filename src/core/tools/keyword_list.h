// Keyword lists for search jobs: one keyword a line, typed into the window's
// job dialog or read from a file with the list tools' encoding detection
// (UTF-8 or GBK, list_text_check.h), shared by the window and
// `quorvana-cli crawl --keywords`.
//
// Spaces and tabs around a keyword are dropped, and so are blank lines and a
// keyword met again; both are counted so the caller can say so. Keywords are
// GBK, in the order of their first line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvana::tools {

struct KeywordList {
  std::vector<std::string> keywords;  // GBK, each once, in the text's order
  int blank = 0;                      // blank lines dropped
  int repeated = 0;                   // repeated keywords dropped
};

// A keyword list is a short text file; anything near this is not one.
inline constexpr std::size_t kMaxKeywordFileBytes = 16u << 20;

// The keywords of GBK text, one a line (LF or CR LF). A last line without
// its line end counts; the empty piece after a final line end does not.
KeywordList SplitKeywords(std::string_view gbk_text);

// The text of the keyword file at `path` (UTF-8, GBK): GBK, without a
// byte-order mark. Throws Error for a file that cannot be read, holds no
// text or is larger than kMaxKeywordFileBytes.
std::string ReadKeywordFileText(const std::string& path);

// SplitKeywords of ReadKeywordFileText; also throws Error when the file
// holds no keyword.
KeywordList ReadKeywordFile(const std::string& path);

}  // namespace quorvana::tools
