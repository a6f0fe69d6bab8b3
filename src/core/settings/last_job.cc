#include "settings/last_job.h"

#include "io/text_file.h"
#include "settings/key_value_lines.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

// The search bar's highest start page: a limit beyond it reads no further.
constexpr int kMaxPageLimit = 10000000;

}  // namespace

LastJob ParseLastJob(std::string_view text, const std::string& file_name) {
  LastJob job;
  ForEachKeyValueLine(text, [&](const KeyValueLine& line) {
    if (!line.has_equals) return;
    const std::string_view value = line.value;
    if (line.key == "keyword") {
      if (!value.empty()) job.keywords.push_back(text::Utf8ToGbk(value));
    } else if (line.key == "portal") {
      if (!value.empty()) job.portals.push_back(text::Utf8ToGbk(value));
    } else if (line.key == "pages") {
      if (value.empty() || value.size() > 8 ||
          value.find_first_not_of("0123456789") != std::string_view::npos ||
          std::stoi(std::string(value)) > kMaxPageLimit) {
        ThrowLineError(file_name, line.number,
                       "pages must be a whole number from 0 to " + std::to_string(kMaxPageLimit));
      }
      job.page_limit = std::stoi(std::string(value));
    }
  });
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
