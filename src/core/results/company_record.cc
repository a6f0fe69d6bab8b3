#include "results/company_record.h"

#include "io/error.h"

namespace quorvana {

namespace {

template <typename Record>
auto& FieldOf(Record& r, int column) {
  switch (column) {
    case 0: return r.CompanyName;
    case 1: return r.Contact;
    case 2: return r.Phone;
    case 3: return r.Mobile;
    case 4: return r.Fax;
    case 5: return r.WebSite;
    case 6: return r.MemberCode;
    case 7: return r.PostCode;
    case 8: return r.Address;
    default: throw Error("List index out of bounds (" + std::to_string(column) + ")");
  }
}

}  // namespace

const std::string& CompanyRecord::Field(int column) const { return FieldOf(*this, column); }
std::string& CompanyRecord::Field(int column) { return FieldOf(*this, column); }

}  // namespace quorvana
