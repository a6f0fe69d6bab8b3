/*
 * Maps a column index to the record's field with one switch, shared by both Field overloads
 * through a template, so the const and mutable accessors always agree on the order.
 */
#include "results/company_record.h"

#include "io/error.h"

namespace quorvana {

namespace {

template <typename Record>
auto& FieldOf(Record& r, int column) {
  switch (column) {
    case 0:
      return r.company_name;
    case 1:
      return r.contact;
    case 2:
      return r.phone;
    case 3:
      return r.mobile;
    case 4:
      return r.fax;
    case 5:
      return r.web_site;
    case 6:
      return r.member_code;
    case 7:
      return r.post_code;
    case 8:
      return r.address;
    default:
      // Any index outside 0..8, negative ones included, throws Error instead of returning a
      // reference.
      throw Error("List index out of bounds (" + std::to_string(column) + ")");
  }
}

}  // namespace

const std::string& CompanyRecord::Field(int column) const { return FieldOf(*this, column); }
std::string& CompanyRecord::Field(int column) { return FieldOf(*this, column); }

}  // namespace quorvana
