/*
 * Answers sample portal requests and predicts what a crawl reads, using the same page builders for
 * both. Serve strips the port, then tries result pages, contact pages and login pages in that
 * order, falling back to a 404. ExpectedReads walks the result pages as a crawl would and queues
 * each listing's contact address once per page. It keeps the rows of contact pages that declare an
 * expected row. AutosaveLine renders one row as an autosave line.
 */
#include "sampleportal/sample_portal.h"

#include <unordered_set>

#include "sampleportal/html_page.h"
#include "sampleportal/portal_addresses.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

Reply LoginPage(const Portal& portal) {
  const std::string& name = portal.name;
  return {200, TextLinesPage(name + " 会员登录"_gbk,
                             {name + " 会员登录"_gbk, "这是样例门户的登录页："_gbk + name,
                              "会员名："_gbk, "密码："_gbk})};
}

Reply NotFound(std::string_view host, std::string_view target) {
  return {404, TextLinesPage(
                   "404", {"样例门户没有这个页面"_gbk, std::string(host) + std::string(target)})};
}

}  // namespace

std::optional<ContactPage> SamplePortal::ContactPageFor(std::string_view host,
                                                        std::string_view target) const {
  // An unknown portal, layout or member address gives no page. The company is rebuilt from the
  // seed and member on each call; nothing is cached.
  auto request = ParseContactRequest(hosts_, host, target);
  if (!request) return std::nullopt;
  Company company = MakeCompany(settings_.seed, *request->portal, request->member);
  return BuildContactPage(request->layout, VariantDigit(request->member), company,
                          request->member_code);
}

std::optional<ContactPage> SamplePortal::ContactPageAt(std::string_view address) const {
  SplitAddress split = Split(address);
  return ContactPageFor(split.host, split.target);
}

Reply SamplePortal::Serve(std::string_view host_header, std::string_view target) const {
  std::string host = HostOnly(host_header);
  // The first parser that accepts the request wins, so the result parser takes precedence over the
  // contact and login parsers.
  if (auto result = ParseResultRequest(hosts_, host, target)) {
    return {200, ResultPageFor(*result->portal, result->keyword, result->page).html};
  }
  if (auto contact = ContactPageFor(host, target)) {
    return {200, TextLinesPage(contact->title, contact->lines)};
  }
  if (const Portal* login = ParseLoginRequest(hosts_, host, target)) return LoginPage(*login);
  return NotFound(host, target);
}

std::vector<CompanyRecord> SamplePortal::ExpectedRows(const Portal& portal,
                                                      std::string_view keyword, int first,
                                                      int last) const {
  std::vector<CompanyRecord> rows;
  for (Read& read : ExpectedReads(portal, keyword, first, last))
    rows.push_back(std::move(read.row));
  return rows;
}

std::vector<SamplePortal::Read> SamplePortal::ExpectedReads(const Portal& portal,
                                                            std::string_view keyword, int first,
                                                            int last) const {
  std::string trimmed(text::Trimmed(keyword));
  std::vector<Read> reads;
  for (int page = first; page <= last; ++page) {
    // The queue is rebuilt per result page, so a company listed on two pages
    // is read twice; within a page letter case does not tell links apart.
    std::unordered_set<std::string> queued;
    for (const Listing& listing : ResultPageFor(portal, trimmed, page).listings) {
      // Keys are lowercased, so addresses ending "X1" and "x1" count once, and the first one seen
      // is the one read.
      if (!queued.insert(text::AsciiLower(listing.contact_address)).second) continue;
      auto contact = ContactPageAt(listing.contact_address);
      // Contact pages without an expected row add nothing.
      if (contact && contact->expected)
        reads.push_back({listing.contact_address, *contact->expected});
    }
  }
  return reads;
}

std::string AutosaveLine(const CompanyRecord& record) {
  std::string line;
  for (int column = 0; column < CompanyRecord::kFieldCount; ++column) {
    if (column > 0) line += ";";
    // Fields are joined as they are, with no quoting.
    line += record.Field(column);
  }
  return line + "\r\n";
}

}  // namespace quorvana::sampleportal
