// GBK HTML documents whose visible text is known line by line.
//
// A page is a list of blocks; each block becomes one <div> with
// white-space:pre, so a browser's innerText of the body gives exactly one
// line per block with its blanks kept (runs of spaces inside labels and
// leading blanks matter to the readers). No <p>: innerText puts blank lines
// around paragraphs, which would shift "the next line" rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvana::sampleportal {

// "&", "<", ">" and '"' as entities. Safe on GBK: no trail byte is below 0x40.
std::string HtmlEscape(std::string_view gbk);

// One <div> per line, each line's text escaped.
std::string TextLinesPage(std::string_view title, const std::vector<std::string>& lines);

// A page whose blocks are already HTML (for lines that hold links).
std::string HtmlBlocksPage(std::string_view title, const std::vector<std::string>& blocks);

// <a href="address">caption</a>, both escaped.
std::string Link(std::string_view address, std::string_view caption);

}  // namespace quorvana::sampleportal
