/*
 * Keeps the headless search bar's values within their allowed ranges, and resets the start page
 * when the keyword changes.
 */
#include "crawl/headless_search_bar.h"

#include <algorithm>

namespace quorvana {

void HeadlessSearchBar::SetKeyword(const std::string& keyword) {
  if (keyword != keyword_) start_page_ = kMinStartPage;  // as typing does
  keyword_ = keyword;
}

void HeadlessSearchBar::SetStartPage(int page) {
  start_page_ = std::clamp(page, kMinStartPage, kMaxStartPage);
}

void HeadlessSearchBar::SetPace(int seconds) { pace_ = std::clamp(seconds, kMinPace, kMaxPace); }

}  // namespace quorvana
