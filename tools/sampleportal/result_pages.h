// The company-search result pages of the sample portals.
//
// A page lists companies_per_page companies for pages 1..last_page and none
// after (navigation only), for any keyword. Each company is listed by one of
// its portal's harvestable link forms, surrounded by links the harvester must
// skip (shop sub-pages, offer lists, "intro/" details, other hosts), and the
// page ends with an exact and a letter-case duplicate of the first company's
// link. Link forms and page variants rotate with the company's position
// across pages, so pages 1 to 3 at six a page show every (form, variant) pair.
//
// Page p lists shared company (p - 1) mod kSharedCompanies, for every
// keyword, in the first place whose (form, variant) gives a row with its
// name and no number but its own, if there is one: so one company is read
// under several keywords from one contact page, and on several portals from
// different ones, with the same name and numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "sampleportal/company_data.h"
#include "sampleportal/portal_addresses.h"

namespace quorvana::sampleportal {

struct PortalSettings {
  std::uint64_t seed = kDefaultSeed;
  int companies_per_page = 6;
  int last_page = 3;
};

struct Listing {
  std::string member;
  LinkForm form;
  std::string contact_address;  // what the harvester queues for this company
};

struct ResultPage {
  std::vector<Listing> listings;   // in page order, each company once
  std::vector<std::string> links;  // every link of the document, in order
  std::string html;                // GBK
};

// `keyword` is GBK, as decoded from the address.
ResultPage BuildResultPage(const PortalHosts& hosts, const PortalSettings& settings,
                           const Portal& portal, std::string_view keyword, int page);

}  // namespace quorvana::sampleportal
