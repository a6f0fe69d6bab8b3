// The host names of the portals: configuration, not code.
//
// Every portal description names its hosts by their "portals.conf" keys
// ("PortalASearchHost" ...) with built-in defaults; a "portals.conf" file in
// the data folder may override any of them, one Name=value line each, "#"
// starting a comment line. A key may be an alias of another key of its
// portal ("PortalBLoginHost" sets and reads "PortalBShopDomain").
//
// Lengths matter to the link rules of "阿里巴巴": the copy position of the
// member part follows the configured prefixes, so other host lengths work.
// A key may demand an ending ("PortalADetailHost" must end in ".com": the
// detail-page rule and its contact layout look for ".com/company/detail/").
//
// The same file may replace a portal's verification-page texts (the texts by
// which the crawl knows a captcha or "too many visits" page): its markers key
// ("PortalABlockMarkers" ...) takes GBK texts separated by "|"; an empty
// value turns the text check off for that portal.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvana {

struct Portal;

class PortalHosts {
 public:
  // Every portal's defaults.
  PortalHosts();

  // The value of `key` (or of the key it is an alias of). Throws Error for
  // a key that no portal has.
  const std::string& Get(std::string_view key) const;
  // Sets `key` (or the key it is an alias of), unchecked. Throws Error for
  // a key that no portal has.
  void Set(std::string_view key, std::string value);

  // The verification-page texts of `portal` (GBK): its own table unless
  // "portals.conf" replaced it.
  const std::vector<std::string>& BlockMarkers(const Portal& portal) const;
  // Replaces the texts of the portal whose markers key is `key`. Throws Error
  // for a key that no portal has.
  void SetBlockMarkers(std::string_view key, std::vector<std::string> markers);

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::vector<std::string>, std::less<>> block_markers_;
};

// Reads "portals.conf" from `data_folder` (with trailing separator) over the
// defaults. No file: the defaults. Throws Error naming the file and line for a
// malformed line or an unknown name; nothing is applied then.
PortalHosts LoadPortalHosts(const std::string& data_folder);

}  // namespace quorvana
