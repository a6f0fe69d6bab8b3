#include "settings/crawl_options.h"

#include "io/error.h"
#include "io/text_file.h"
#include "settings/key_value_lines.h"
#include "settings/proxy_address.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

bool ReadSwitch(std::string_view value, bool& out) {
  if (value == "0" || value == "1") {
    out = value == "1";
    return true;
  }
  return false;
}

bool ReadCount(std::string_view value, int max, int& out) {
  if (value.empty() || value.size() > 9 ||
      value.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const int number = std::stoi(std::string(value));
  if (number > max) return false;
  out = number;
  return true;
}

}  // namespace

CrawlOptions ParseCrawlOptions(std::string_view text, const std::string& file_name) {
  CrawlOptions options;
  ForEachKeyValueLine(text, [&](const KeyValueLine& line) {
    auto refuse = [&](const std::string& why) { ThrowLineError(file_name, line.number, why); };
    if (!line.has_equals) refuse("not a key=value line");
    const std::string key(line.key);
    const std::string_view value = line.value;
    // Appended piece by piece: GCC 12 takes "'" + string for an overlapping copy.
    std::string quoted(1, '\'');
    quoted += text::Utf8ToGbk(value);
    quoted += '\'';
    if (key == "end_after_empty_pages") {
      if (!ReadCount(value, CrawlOptions::kMaxEmptyPages, options.end_after_empty_pages)) {
        refuse("end_after_empty_pages must be a whole number from 0 to " +
               std::to_string(CrawlOptions::kMaxEmptyPages) + ": " + quoted);
      }
    } else if (key == "pace_jitter") {
      if (!ReadSwitch(value, options.pace_jitter)) refuse("pace_jitter must be 0 or 1: " + quoted);
    } else if (key == "load_images") {
      if (!ReadSwitch(value, options.load_images)) refuse("load_images must be 0 or 1: " + quoted);
    } else if (key == "proxy") {
      if (!value.empty()) {
        try {
          ParseProxyAddress(value);
        } catch (const Error& e) {
          refuse(e.what());
        }
      }
      options.proxy = std::string(value);
    } else if (key.empty()) {
      refuse("no key before \"=\"");
    } else {
      options.other.emplace_back(key, std::string(value));
    }
  });
  return options;
}

std::string FormatCrawlOptions(const CrawlOptions& options) {
  std::string out = "# Quorvana crawl options (key=value, UTF-8)\n";
  out += "end_after_empty_pages=" + std::to_string(options.end_after_empty_pages) + "\n";
  out += std::string("pace_jitter=") + (options.pace_jitter ? "1" : "0") + "\n";
  out += "proxy=" + options.proxy + "\n";
  out += std::string("load_images=") + (options.load_images ? "1" : "0") + "\n";
  for (const auto& [key, value] : options.other) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
  }
  return out;
}

CrawlOptions LoadCrawlOptions(const std::string& path) {
  if (!io::FileExists(path)) return {};
  return ParseCrawlOptions(io::ReadWholeFile(path), path);
}

void SaveCrawlOptions(const std::string& path, const CrawlOptions& options) {
  io::WriteWholeFile(path, FormatCrawlOptions(options));
}

std::string CrawlOptionsPath(const std::string& data_folder) {
  return data_folder + CrawlOptions::kFileName;
}

}  // namespace quorvana
