// LastJob: the last search job started in the window (its keywords, its
// portals, its page limit per search), kept in "last-job.conf" in the data
// folder so that the job dialog opens with it.
//
// The file is UTF-8 text of key=value lines like "crawl-options.conf": one
// "pages=" line, then a "portal=" line per portal and a "keyword=" line per
// keyword, each in the job's order; blank lines, "#" comments and keys this
// version does not know are passed over. It is replaced by temporary file
// and rename. Texts are GBK here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvana {

struct LastJob {
  static constexpr const char* kFileName = "last-job.conf";

  std::vector<std::string> keywords;  // GBK, in the job's order
  std::vector<std::string> portals;   // GBK portal names, in the portals' order
  int page_limit = 0;                 // result pages per search; 0: to the end

  bool operator==(const LastJob&) const = default;
};

// `file_name` names the file in error messages. Throws Error for a bad
// page limit.
LastJob ParseLastJob(std::string_view text, const std::string& file_name);
std::string FormatLastJob(const LastJob& job);

// An empty job when there is no file. Throws Error.
LastJob LoadLastJob(const std::string& path);
// Throws Error; the old file then stays.
void SaveLastJob(const std::string& path, const LastJob& job);

// "last-job.conf" in `data_folder` (which ends in "/").
std::string LastJobPath(const std::string& data_folder);

}  // namespace quorvana
