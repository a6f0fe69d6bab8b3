#include "settings/last_job.h"

#include "io/error.h"
#include "io/text_file.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

// The search bar's highest start page: a limit beyond it reads no further.
constexpr int kMaxPageLimit = 10000000;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

LastJob ParseLastJob(std::string_view text, const std::string& file_name) {
  LastJob job;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key == "keyword") {
      if (!value.empty()) job.keywords.push_back(text::Utf8ToGbk(value));
    } else if (key == "portal") {
      if (!value.empty()) job.portals.push_back(text::Utf8ToGbk(value));
    } else if (key == "pages") {
      if (value.empty() || value.size() > 8 ||
          value.find_first_not_of("0123456789") != std::string_view::npos ||
          std::stoi(std::string(value)) > kMaxPageLimit) {
        throw Error(text::Utf8ToGbk(file_name) + ", line " + std::to_string(line_number) +
                    ": pages must be a whole number from 0 to " + std::to_string(kMaxPageLimit));
      }
      job.page_limit = std::stoi(std::string(value));
    }
  }
  return job;
}

std::string FormatLastJob(const LastJob& job) {
  std::string out = "# Quorvana last search job (key=value, UTF-8)\n";
  out += "pages=" + std::to_string(job.page_limit) + "\n";
  for (const std::string& portal : job.portals) out += "portal=" + text::GbkToUtf8(portal) + "\n";
  for (const std::string& keyword : job.keywords) {
    out += "keyword=" + text::GbkToUtf8(keyword) + "\n";
  }
  return out;
}

LastJob LoadLastJob(const std::string& path) {
  if (!io::FileExists(path)) return {};
  return ParseLastJob(io::ReadWholeFile(path), path);
}

void SaveLastJob(const std::string& path, const LastJob& job) {
  io::WriteWholeFile(path, FormatLastJob(job));
}

std::string LastJobPath(const std::string& data_folder) { return data_folder + LastJob::kFileName; }

}  // namespace quorvana
