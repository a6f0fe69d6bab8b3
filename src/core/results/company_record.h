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

  std::string company_name;
  std::string contact;
  std::string phone;
  std::string mobile;
  std::string fax;
  std::string web_site;
  std::string member_code;
  std::string post_code;
  std::string address;

  // Field by column index 0..8 in record order.
  const std::string& Field(int column) const;
  std::string& Field(int column);

  bool operator==(const CompanyRecord&) const = default;
};

}  // namespace quorvana
