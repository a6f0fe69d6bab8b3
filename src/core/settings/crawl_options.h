// CrawlOptions: the crawl's options beyond the search bar, kept in
// "crawl-options.conf" in the data folder and shared by the window and
// quorvana-cli crawl (whose flags override them for one run).
//
// The file is UTF-8 text of key=value lines; blank lines and lines starting
// with "#" are comments. Keys this version does not know are kept, in their
// order, and written back, so an older program does not drop a newer one's
// options. A bad value is an Error naming the file and the line. The file is
// replaced by temporary file and rename, like every other file we write; the
// settings file "quorvadir.ini" is not touched.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvana {

struct CrawlOptions {
  static constexpr const char* kFileName = "crawl-options.conf";
  static constexpr int kMaxEmptyPages = 1000;

  // Result pages in a row without any company before a search ends by
  // itself; 0: never.
  int end_after_empty_pages = 3;
  // Each pace wait is longer by a random 0-50 %.
  bool pace_jitter = false;
  // The browser's proxy URL (proxy_address.h); empty: none.
  std::string proxy;
  // Load images, media and fonts during a crawl (text only otherwise).
  bool load_images = false;
  // Lines of keys not known here, as read.
  std::vector<std::pair<std::string, std::string>> other;

  bool operator==(const CrawlOptions&) const = default;
};

// `file_name` names the file in error messages. Throws Error.
CrawlOptions ParseCrawlOptions(std::string_view text, const std::string& file_name);
std::string FormatCrawlOptions(const CrawlOptions& options);

// The defaults when there is no file. Throws Error.
CrawlOptions LoadCrawlOptions(const std::string& path);
// Throws Error; the old file then stays.
void SaveCrawlOptions(const std::string& path, const CrawlOptions& options);

// "crawl-options.conf" in `data_folder` (which ends in "/").
std::string CrawlOptionsPath(const std::string& data_folder);

}  // namespace quorvana
