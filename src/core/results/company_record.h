// One company read from a contact page.
//
// The field order is binding: it is the column order of the results table and
// the field order of every file that carries whole records. All fields are
// GBK byte strings and may be empty.
#pragma once

#include <array>
#include <string>

namespace quorvana {

struct CompanyRecord {
  static constexpr int kFieldCount = 9;

  std::string CompanyName;
  std::string Contact;
  std::string Phone;
  std::string Mobile;
  std::string Fax;
  std::string WebSite;
  std::string MemberCode;
  std::string PostCode;
  std::string Address;

  // Field by column index 0..8 in record order.
  const std::string& Field(int column) const;
  std::string& Field(int column);

  bool operator==(const CompanyRecord&) const = default;
};

}  // namespace quorvana
