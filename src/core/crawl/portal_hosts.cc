/*
 * Reads host-name overrides for the portals from portals.conf in the data folder into a
 * default-constructed PortalHosts. Each line that is neither blank nor a # comment must be
 * Name=value, with a known name and a host-name value. The first bad line throws Error naming the
 * file and line, so a malformed file yields no hosts at all; without the file, the defaults come
 * back unchanged.
 */
#include "crawl/portal_hosts.h"

#include <map>

#include "io/error.h"
#include "io/text_file.h"
#include "text/gbk_text.h"

namespace quorvana {

namespace {

using HostField = std::string PortalHosts::*;

// Maps each name accepted in the file to the PortalHosts field it sets; built once, on first use.
const std::map<std::string, HostField>& HostFields() {
  static const std::map<std::string, HostField> kFields = {
      {"PortalASearchHost", &PortalHosts::PortalASearchHost},
      {"PortalALoginHost", &PortalHosts::PortalALoginHost},
      {"PortalAShopDomain", &PortalHosts::PortalAShopDomain},
      {"PortalACompanyHost", &PortalHosts::PortalACompanyHost},
      {"PortalAMainHost", &PortalHosts::PortalAMainHost},
      {"PortalADetailHost", &PortalHosts::PortalADetailHost},
      {"PortalBSearchHost", &PortalHosts::PortalBSearchHost},
      {"PortalBShopDomain", &PortalHosts::PortalBShopDomain},
      {"PortalBLoginHost", &PortalHosts::PortalBShopDomain},
      {"PortalCSearchHost", &PortalHosts::PortalCSearchHost},
      {"PortalCShopDomain", &PortalHosts::PortalCShopDomain},
      {"PortalDLoginHost", &PortalHosts::PortalDLoginHost},
  };
  return kFields;
}

bool IsHostName(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

PortalHosts LoadPortalHosts(const std::string& data_folder) {
  PortalHosts hosts;
  // data_folder is joined without a separator, so it must already end in one.
  std::string path = data_folder + "portals.conf";
  if (!io::FileExists(path)) return hosts;
  std::vector<std::string> lines = text::SplitLines(io::ReadWholeFile(path));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = text::Trimmed(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      throw Error(path + " line " + std::to_string(i + 1) + ": " + why);
    };
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) fail("expected Name=value");
    // Spaces around the name and the value are dropped, so "Name = host" reads like "Name=host".
    std::string name(text::Trimmed(line.substr(0, eq)));
    std::string value(text::Trimmed(line.substr(eq + 1)));
    auto field = HostFields().find(name);
    if (field == HostFields().end()) fail("unknown name '" + name + "'");
    if (!IsHostName(value)) fail("'" + value + "' is not a host name");
    // The detail links and their contact layout are told apart by
    // ".com/company/detail/"; another ending would silently give no rows.
    if (name == "PortalADetailHost" && !value.ends_with(".com"))
      fail("'" + value + "' must end in .com");
    // A name given twice keeps its last value.
    hosts.*(field->second) = value;
  }
  return hosts;
}

}  // namespace quorvana
