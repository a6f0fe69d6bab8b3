/*
 * Counts requests atomically and refuses a window of them with a 429 page or a captcha page.
 */
#include "sampleportal/block_mode.h"

#include "sampleportal/html_page.h"
#include "text/gbk_literal.h"

namespace quorvana::sampleportal {

using namespace text::literals;

std::optional<Reply> BlockMode::Next(std::string_view target) {
  // A negative after disables blocking before anything is counted.
  if (settings_.after < 0 || target == "/favicon.ico") return std::nullopt;
  const int index = requests_.fetch_add(1);
  // With after 3 and count 2, counted requests 3 and 4 (zero-based) are refused.
  if (index < settings_.after || index >= settings_.after + settings_.count) return std::nullopt;
  return BlockReply(settings_.kind);
}

Reply BlockReply(BlockKind kind) {
  if (kind == BlockKind::kStatus429) {
    return {429, TextLinesPage("429", {"访问过于频繁，请稍后再试"_gbk})};
  }
  return {200, HtmlBlocksPage("安全验证"_gbk,
                              {HtmlEscape("安全验证"_gbk), HtmlEscape("请输入验证码："_gbk),
                               "<input name=\"captcha\" type=\"text\">"})};
}

}  // namespace quorvana::sampleportal
