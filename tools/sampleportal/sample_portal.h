// The sample portal: what it answers to a request, and what a crawl of it
// should read.
//
// Serve() answers one request by its Host header and raw target: result
// pages on the search hosts, contact pages on the hosts the harvester sends
// the browser to, login pages, and a 404 page for everything else; every
// body is a GBK HTML document. ExpectedRows() gives, from the same data set
// and without running any reader, the rows a crawl of a range of result
// pages appends, in crawl order. No sockets here; main.cc serves it.
// Stateless after construction, so Serve() may run on many threads at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "results/company_record.h"
#include "sampleportal/contact_pages.h"
#include "sampleportal/result_pages.h"

namespace quorvana::sampleportal {

struct Reply {
  int status = 200;
  std::string body;  // GBK HTML
};

inline constexpr std::string_view kContentType = "text/html; charset=gbk";

class SamplePortal {
 public:
  SamplePortal(PortalHosts hosts, PortalSettings settings)
      : hosts_(std::move(hosts)), settings_(settings) {}

  const PortalHosts& hosts() const { return hosts_; }
  const PortalSettings& settings() const { return settings_; }

  // `host_header` as sent (any ":port" is ignored); `target` the raw path and
  // query of the request line.
  Reply Serve(std::string_view host_header, std::string_view target) const;

  ResultPage ResultPageFor(const Portal& portal, std::string_view keyword, int page) const {
    return BuildResultPage(hosts_, settings_, portal, keyword, page);
  }
  // The contact page served at `address` ("http://host/target"), if any.
  std::optional<ContactPage> ContactPageAt(std::string_view address) const;

  // The rows a crawl of pages first..last for `keyword` (GBK, trimmed here
  // like the program trims it) appends: per page the harvested queue in
  // first-seen order, duplicates once, only pages that pass the reader's
  // append condition.
  std::vector<CompanyRecord> ExpectedRows(const Portal& portal, std::string_view keyword, int first,
                                          int last) const;
  // The same rows, each with the contact address it is read from.
  struct Read {
    std::string contact_address;
    CompanyRecord row;
  };
  std::vector<Read> ExpectedReads(const Portal& portal, std::string_view keyword, int first,
                                  int last) const;

 private:
  std::optional<ContactPage> ContactPageFor(std::string_view host, std::string_view target) const;

  PortalHosts hosts_;
  PortalSettings settings_;
};

// The autosave line of a row: the nine fields joined by ";", then CR LF.
std::string AutosaveLine(const CompanyRecord& record);

}  // namespace quorvana::sampleportal
