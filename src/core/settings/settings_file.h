// The settings file "quorvadir.ini": the search bar between runs.
//
// Six GBK lines, CR LF after each: keyword, result-page address, portal text,
// start page, "autosaveyes"/"autosaveno", pace. LoadSettings applies the lines
// to the view in that order and stops at the first line that fails, throwing
// Error with the run-time's message; what was applied before stays. The
// keyword is applied before the start page because a new keyword resets the
// start page to 1. SaveSettings replaces the file by temporary file and
// rename, so a failed write never leaves the user without settings.
#pragma once

#include <string>
#include <string_view>

#include "crawl/search_bar_view.h"

namespace quorvana {

// "quorvadir.ini" in `data_folder` (which ends in "/").
std::string SettingsPath(const std::string& data_folder);

// No file: nothing happens. Throws Error ("File access denied",
// "'%s' is not a valid integer value", ...).
void LoadSettings(const std::string& path, SearchBarView& view);

// Throws Error when the file cannot be written; the old file then stays.
void SaveSettings(const std::string& path, const SearchBarView& view);

// The run-time's integer conversion: optional leading blanks, optional sign,
// decimal digits to the end; "$" or "0x" hex without sign; signed 32-bit.
// Anything else throws Error("'<text>' is not a valid integer value").
int StrToInt(std::string_view text);

}  // namespace quorvana
