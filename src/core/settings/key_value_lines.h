// The lines of the UTF-8 "key=value" files in the data folder
// ("crawl-options.conf", "last-job.conf"): a byte-order mark, blank lines and
// "#" comments are passed over; key and value come trimmed of blanks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvana {

struct KeyValueLine {
  int number = 0;           // from 1
  bool has_equals = false;  // false: `key` is the whole line
  std::string_view key;
  std::string_view value;
};

void ForEachKeyValueLine(std::string_view text,
                         const std::function<void(const KeyValueLine&)>& line);

// Throws Error "FILE, line N: WHY": the file named as the user typed it, the
// message in GBK as the core's messages are.
[[noreturn]] void ThrowLineError(const std::string& file_name, int line_number,
                                 const std::string& why);

}  // namespace quorvana
