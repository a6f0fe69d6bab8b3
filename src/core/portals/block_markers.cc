/*
 * Builds one portal's verification-page markers: the shared texts first, then the portal's own,
 * each converted from UTF-8 to GBK.
 */
#include "portals/block_markers.h"

#include "text/encoding.h"

namespace quorvana {

// The conversion runs on every call, so callers keep the result, as PortalA does in its static
// Portal.
std::vector<std::string> BlockMarkers(std::initializer_list<std::string_view> own) {
  static constexpr std::string_view kShared[] = {
      "验证码", "安全验证", "滑动验证", "拖动滑块", "访问过于频繁", "访问受限", "请输入验证码",
  };
  std::vector<std::string> markers;
  markers.reserve(std::size(kShared) + own.size());
  for (std::string_view marker : kShared) markers.push_back(text::Utf8ToGbk(marker));
  for (std::string_view marker : own) markers.push_back(text::Utf8ToGbk(marker));
  return markers;
}

}  // namespace quorvana
