/*
 * Reads a keyword file as GBK text and splits it into unique, trimmed keywords. ReadKeywordFile
 * passes the output of ReadKeywordFileText to SplitKeywords, then refuses a list with no keyword.
 * ReadKeywordFileText checks the size, sorts the bytes with ListTextSniffer and converts UTF-8 to
 * GBK.
 */
#include "tools/keyword_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "io/error.h"
#include "text/encoding.h"
#include "tools/list_text_check.h"

namespace quorvana::tools {

namespace {

std::string_view TrimmedSpaces(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // CR is trimmed only at the end, so the CR of a CR LF line goes.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

KeywordList SplitKeywords(std::string_view gbk_text) {
  KeywordList list;
  // Views into gbk_text, which outlives this call, so repeats are found without copies.
  std::unordered_set<std::string_view> seen;
  std::string_view rest = gbk_text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = TrimmedSpaces(rest.substr(0, end));
    // When there is no LF, end is npos, so the whole rest is taken and dropped. For "a\n" the rest
    // becomes empty, so no blank line is counted.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty()) {
      ++list.blank;
    } else if (!seen.insert(line).second) {
      ++list.repeated;
    } else {
      list.keywords.emplace_back(line);
    }
  }
  return list;
}

std::string ReadKeywordFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(text::Utf8ToGbk(path) + ": " + std::strerror(errno));
  std::string data;
  // One byte more than allowed tells a file that is too large.
  data.resize(kMaxKeywordFileBytes + 1);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  if (in.bad()) throw Error(text::Utf8ToGbk(path) + ": " + std::strerror(errno));
  data.resize(static_cast<std::size_t>(in.gcount()));
  if (data.size() > kMaxKeywordFileBytes) {
    throw Error(text::Utf8ToGbk(path) + ": too large for a keyword list");
  }
  ListTextSniffer sniffer;
  sniffer.Feed(data);
  const ListTextKind kind = sniffer.Result();
  // All the bytes are in memory, so HasNul covers any the sniffer may have stopped reading.
  if (kind == ListTextKind::kNotText || HasNul(data)) {
    throw Error(NotTextMessage(text::Utf8ToGbk(path)));
  }
  if (kind != ListTextKind::kUtf8) return data;
  // Drops a byte-order mark of 0 or 3 bytes before converting.
  return text::Utf8ToGbk(std::string_view(data).substr(sniffer.BomSize()));
}

KeywordList ReadKeywordFile(const std::string& path) {
  KeywordList list = SplitKeywords(ReadKeywordFileText(path));
  if (list.keywords.empty()) throw Error(text::Utf8ToGbk(path) + ": no keyword in the file");
  return list;
}

}  // namespace quorvana::tools
