/*
 * Reads the first worksheet of an .xlsx workbook by piping two archive members through the unzip
 * tool and picking the XML apart with regular expressions. The shared-string table is built first.
 * Each <c> element of sheet1.xml is then resolved against that table, or decoded from its inline
 * or plain value. Cells are keyed by zero-based (row, column).
 */
#include "xlsx_reader.h"

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <vector>

namespace quorvana::testing {

namespace {

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so a'b gives 'a'\''b'.
std::string ShellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// stderr is discarded, so a missing member or an unreadable archive shows only as a nonzero pclose
// status, which throws once the output has been drained.
std::string Unzip(const std::string& path, const std::string& member) {
  const std::string command = "unzip -p " + ShellQuote(path) + " " + member + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run unzip");
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (::pclose(pipe) != 0) throw std::runtime_error(member + " not found in " + path);
  return out;
}

// For example, 0xE9 is below 0x800 and gives the two bytes 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// XML entities, then the _xHHHH_ escapes a spreadsheet decodes in cell text.
std::string DecodeText(const std::string& xml) {
  // Exactly one group is set per match: group 1 holds an entity name without & and ;, and group 2
  // holds the four hex digits of an _xHHHH_ escape.
  static const std::regex token(
      R"(&(amp|lt|gt|quot|apos|#x[0-9A-Fa-f]+|#[0-9]+);|_x([0-9A-Fa-f]{4})_)");
  std::string out;
  auto last = xml.cbegin();
  for (std::sregex_iterator it(xml.begin(), xml.end(), token), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    last = (*it)[0].second;
    const std::string entity = (*it)[1];
    // An empty group 1 means the _xHHHH_ branch matched, so _x0041_ appends "A".
    if (entity.empty()) {
      AppendUtf8(out, std::stoul((*it)[2], nullptr, 16));
    } else if (entity[0] == '#') {
      // "#x41" is read as hex after the x and "#65" as decimal; both give "A".
      AppendUtf8(out, entity[1] == 'x' ? std::stoul(entity.substr(2), nullptr, 16)
                                       : std::stoul(entity.substr(1)));
    } else {
      out += entity == "amp"    ? "&"
             : entity == "lt"   ? "<"
             : entity == "gt"   ? ">"
             : entity == "quot" ? "\""
                                : "'";
    }
  }
  out.append(last, xml.cend());
  return out;
}

// Bijective base 26, made zero-based: "A" is 0, "Z" is 25, and "AA" is 1*26+1-1 = 26.
int ColumnIndex(const std::string& letters) {
  int index = 0;
  for (char c : letters) index = index * 26 + (c - 'A' + 1);
  return index - 1;
}

}  // namespace

XlsxSheet ReadXlsxSheet(const std::string& path) {
  std::vector<std::string> strings;
  const std::string shared = Unzip(path, "xl/sharedStrings.xml");
  static const std::regex si(R"(<si>([\s\S]*?)</si>)");
  static const std::regex t(R"(<t(?: [^>]*)?>([\s\S]*?)</t>)");
  // Items are pushed in document order, so a position here equals the index a t="s" cell stores.
  // Several <t> runs in one item are joined into one string.
  for (std::sregex_iterator it(shared.begin(), shared.end(), si), end; it != end; ++it) {
    const std::string item = (*it)[1];
    std::string text;
    for (std::sregex_iterator part(item.begin(), item.end(), t); part != end; ++part)
      text += DecodeText((*part)[1]);
    strings.push_back(text);
  }

  XlsxSheet sheet;
  sheet.sheet_xml = Unzip(path, "xl/worksheets/sheet1.xml");
  // Groups: 1 holds the column letters, 2 the one-based row, 3 the remaining attributes, and 4 the
  // body, which is empty for a self-closing cell.
  static const std::regex cell(R"re(<c r="([A-Z]+)([0-9]+)"([^>]*?)(?:/>|>([\s\S]*?)</c>))re");
  static const std::regex value(R"(<v>([\s\S]*?)</v>)");
  static const std::regex inline_text(R"(<is>[\s\S]*?<t(?: [^>]*)?>([\s\S]*?)</t>)");
  const std::string& xml = sheet.sheet_xml;
  for (std::sregex_iterator it(xml.begin(), xml.end(), cell), end; it != end; ++it) {
    const int row = std::stoi((*it)[2]) - 1;
    XlsxCell c;
    const std::string attributes = (*it)[3];
    const std::string body = (*it)[4];
    c.shared = attributes.find("t=\"s\"") != std::string::npos;
    c.formula = body.find("<f") != std::string::npos;
    std::smatch m;
    // A shared cell's <v> is an index; at() throws if it lies beyond the table. Inline text is
    // tried before a plain <v>.
    if (c.shared && std::regex_search(body, m, value)) {
      c.text = strings.at(std::stoul(m[1]));
    } else if (std::regex_search(body, m, inline_text)) {
      c.text = DecodeText(m[1]);
    } else if (std::regex_search(body, m, value)) {
      c.text = DecodeText(m[1]);
    }
    // A later cell with the same reference replaces the earlier one.
    sheet.cells[{row, ColumnIndex((*it)[1])}] = c;
    sheet.rows = std::max(sheet.rows, row + 1);
  }
  return sheet;
}

}  // namespace quorvana::testing
