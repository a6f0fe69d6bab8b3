/*
 * Builds GBK HTML pages whose visible text is known block by block: HtmlEscape turns text into
 * entities, TextLinesPage escapes plain lines, and both feed HtmlBlocksPage, which wraps each
 * block in one white-space:pre div.
 */
#include "sampleportal/html_page.h"

namespace quorvana::sampleportal {

std::string HtmlEscape(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size());
  // Works byte by byte, so multi-byte GBK characters pass through unchanged unless a byte equals
  // one of the four marked characters.
  for (char c : gbk) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string HtmlBlocksPage(std::string_view title, const std::vector<std::string>& blocks) {
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>" + HtmlEscape(title) +
      "</title>\n<style>body{font-family:sans-serif} div.l{white-space:pre}</style></head>\n"
      "<body>\n";
  // Blocks go in as given, unescaped; only the title is escaped here, so callers with plain text
  // go through TextLinesPage.
  for (const std::string& block : blocks) html += "<div class=\"l\">" + block + "</div>\n";
  html += "</body></html>\n";
  return html;
}

std::string TextLinesPage(std::string_view title, const std::vector<std::string>& lines) {
  std::vector<std::string> blocks;
  blocks.reserve(lines.size());
  for (const std::string& line : lines) blocks.push_back(HtmlEscape(line));
  return HtmlBlocksPage(title, blocks);
}

std::string Link(std::string_view address, std::string_view caption) {
  return "<a href=\"" + HtmlEscape(address) + "\">" + HtmlEscape(caption) + "</a>";
}

}  // namespace quorvana::sampleportal
