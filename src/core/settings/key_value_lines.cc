#include "settings/key_value_lines.h"

#include "io/error.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

void ForEachKeyValueLine(std::string_view text,
                         const std::function<void(const KeyValueLine&)>& line) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  KeyValueLine read;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view trimmed = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++read.number;
    if (trimmed.empty() || trimmed.starts_with('#')) continue;
    const std::size_t equals = trimmed.find('=');
    read.has_equals = equals != std::string_view::npos;
    read.key = read.has_equals ? Trim(trimmed.substr(0, equals)) : trimmed;
    read.value = read.has_equals ? Trim(trimmed.substr(equals + 1)) : std::string_view{};
    line(read);
  }
}

void ThrowLineError(const std::string& file_name, int line_number, const std::string& why) {
  throw Error(text::Utf8ToGbk(file_name) + ", line " + std::to_string(line_number) + ": " + why);
}

}  // namespace quorvana
