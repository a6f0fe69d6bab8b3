// The search bar to and from the settings file "quorvadir.ini".
#pragma once

#include <string>

#include "crawl/search_bar_view.h"

namespace quorvana {

// Applies the file's lines to the view in their order, through the view's
// setters (so the keyword resets the start page before line 4 sets it, and
// the box's limits clamp), and stops at the first line that fails, throwing
// Error; what was applied before stays. No file: nothing happens.
void LoadSettings(const std::string& path, SearchBarView& view);

// Throws Error when the file cannot be written; the old file then stays.
void SaveSettings(const std::string& path, const SearchBarView& view);

}  // namespace quorvana
