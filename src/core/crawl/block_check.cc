/*
 * Matches HTTP statuses against three refusal codes, and finds the first non-empty block marker in
 * a page body.
 */
#include "crawl/block_check.h"

namespace quorvana {

bool IsRefusalStatus(int http_status) {
  return http_status == 403 || http_status == 429 || http_status == 503;
}

std::string FindBlockMarker(std::string_view body, const std::vector<std::string>& markers) {
  for (const std::string& marker : markers) {
    if (!marker.empty() && body.find(marker) != std::string_view::npos) return marker;
  }
  return {};
}

}  // namespace quorvana
