// The host names of the portals: configuration, not code.
//
// Built-in defaults live here; a "portals.conf" file in the data folder may
// override any of them, one Name=value line each (the field names below, as
// written in the file), "#" starting a comment line.
//
// Lengths matter to the link rules: "http://" + PortalACompanyHost +
// "/athena/" and "http://" + PortalAMainHost + "/company/detail/" are the
// prefixes whose length (plus one) is where the member part is copied from,
// so other host lengths work. PortalADetailHost must end in ".com": the
// detail-page rule and the detail contact layout look for ".com/company/detail/".
#pragma once

#include <string>

namespace quorvana {

struct PortalHosts {
  // "阿里巴巴"
  std::string PortalASearchHost = "s.a.example.com";
  std::string PortalALoginHost = "login.a.example.com";
  std::string PortalAShopDomain = "shop.a.example.com";
  std::string PortalACompanyHost = "company.a-dir.example.com";  // 25 bytes
  std::string PortalAMainHost = "www.a.example.com";             // 17 bytes
  std::string PortalADetailHost = "detail.a.example.com";        // ends in ".com"
  // "慧聪中国"; its login host is its shop domain.
  std::string PortalBSearchHost = "search.b.example.com";
  std::string PortalBShopDomain = "b2b.b.example.com";
  // "万国商业"; Login opens the search host's root page.
  std::string PortalCSearchHost = "search.c.example.com";
  std::string PortalCShopDomain = "shop.c.example.com";
  // "中国制造", for Login only.
  std::string PortalDLoginHost = "www.d.example.com";

  const std::string& PortalBLoginHost() const { return PortalBShopDomain; }
};

// Reads "portals.conf" from `data_folder` (with trailing separator) over the
// defaults. No file: the defaults. Throws Error naming the file and line for a
// malformed line or an unknown name; nothing is applied then.
PortalHosts LoadPortalHosts(const std::string& data_folder);

}  // namespace quorvana
