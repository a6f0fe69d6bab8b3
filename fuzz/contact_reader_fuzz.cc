// Fuzz target: the contact-page reader of every portal.
//
// Input: a byte choosing the portal, a byte choosing which contact-address
// marks the address carries (each layout of "阿里巴巴" is chosen by one),
// a line ending the address, then the page's body text. Properties: a
// login-only portal reads nothing; a row holds more than the member code its
// address gives; every field is cut out of the page or the address, and no
// field read from the page holds a line end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "extract/contact_reader.h"
#include "fuzz_support.h"
#include "portals/portal_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  fuzz::FuzzInput input(data, size);
  const auto& portals = Portals();
  const Portal& portal = *portals[input.TakeByte() % portals.size()];
  const std::uint8_t marks = input.TakeByte();

  std::string url = "http://";
  url += input.TakeString(64);  // the host part, read for the member code
  if (marks & 1) url += "/athena/contact/";
  if (marks & 2) url += "/company_contact.htm?member_id=";
  if (marks & 4) url += ".com/company/detail/contact/";
  url += input.TakeLine();

  const std::optional<CompanyRecord> record = ReadContactText(portal, input.Rest(), url);
  if (!portal.read_contact) fuzz::Check(!record, "a login-only portal read a row");
  if (!record) return 0;
  bool holds_more_than_the_code = false;
  for (int k = 0; k < CompanyRecord::kFieldCount; ++k) {
    const std::string& field = record->Field(k);
    fuzz::Check(field.size() <= input.Rest().size() + url.size(), "a field longer than its page");
    if (&field == &record->member_code) continue;
    holds_more_than_the_code |= !field.empty();
    fuzz::Check(field.find_first_of("\r\n") == std::string::npos, "a field holds a line end");
  }
  fuzz::Check(holds_more_than_the_code, "a row of nothing but the member code");
  return 0;
}
