// Whether a page is a portal's refusal rather than a page to read.
//
// Portals push back with HTTP 403 (forbidden), 429 (too many requests) or
// 503 (service unavailable, a firewall's usual answer), or with a
// verification page (a captcha, a slider) that carries one of the portal's
// block markers (PortalHosts::BlockMarkers) and gives nothing to read. A page
// that gave a row or queued links is never taken for one, whatever its text.
// Texts are GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvana {

// Whether `http_status` alone says the portal refused the page.
bool IsRefusalStatus(int http_status);

// The first of `markers`, in their order, that `body` carries; empty when
// none does. An empty marker matches nothing: it would take every page
// without a row for a verification page.
std::string FindBlockMarker(std::string_view body, const std::vector<std::string>& markers);

}  // namespace quorvana
