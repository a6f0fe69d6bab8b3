// The settings file "quorvadir.ini": the search bar between runs.
//
// Six GBK lines, CR LF after each: keyword, result-page address, portal text,
// start page, "autosaveyes"/"autosaveno", pace. ReadSettings takes the lines
// in that order and stops at the first line that fails, throwing Error with
// the run-time's message; what was read before stays, counted. The search
// bar applies them (crawl/search_bar_settings.h). WriteSettings replaces the
// file by temporary file and rename, so a failed write never leaves the user
// without settings.
#pragma once

#include <string>
#include <string_view>

namespace quorvana {

// "quorvadir.ini" in `data_folder` (which ends in "/").
std::string SettingsPath(const std::string& data_folder);

// The values of the six lines, as written: neither the start page nor the
// pace is clamped here.
struct SearchBarSettings {
  std::string keyword;
  std::string result_address;
  std::string portal_text;
  int start_page = 1;
  bool autosave = false;
  int pace = 8;
  // How many lines, from the first, were read into the fields above.
  int lines_read = 0;
};

// No file: nothing is read. Throws Error ("File access denied",
// "'%s' is not a valid integer value", ...); the lines read before the one
// that failed stay in `settings`.
void ReadSettings(const std::string& path, SearchBarSettings& settings);

// Throws Error when the file cannot be written; the old file then stays.
void WriteSettings(const std::string& path, const SearchBarSettings& settings);

// The run-time's integer conversion: optional leading blanks, optional sign,
// decimal digits to the end; "$" or "0x" hex without sign; signed 32-bit.
// Anything else throws Error("'<text>' is not a valid integer value").
int StrToInt(std::string_view text);

}  // namespace quorvana
