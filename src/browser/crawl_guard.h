// The error gate of the crawl without a window.
//
// Qt must never see an exception cross its event loop: it would abort the
// program between two rows. CrawlGuard runs one step (a timer tick, Search,
// a signal's Stop), catches whatever it throws and prints it as one UTF-8
// line, as the window's error dialog would show it; the crawl goes on.
#pragma once

#include <functional>
#include <iosfwd>

namespace quorvana::browser {

// True when `step` ran to its end without an error.
bool CrawlGuard(std::ostream& err, const std::function<void()>& step);

}  // namespace quorvana::browser
