// Rows for the directory tests, written in UTF-8 and stored as GBK.
#pragma once

#include <string>

#include "directory/company_directory.h"
#include "text/encoding.h"

namespace quorvana::directory::testing {

// Every text field goes through this helper so that expectations hold the same GBK bytes the code
// under test reads and writes.
inline std::string Gbk(const std::string& utf8) { return text::Utf8ToGbk(utf8); }

struct RowText {
  std::string portal;
  std::string keyword;
  std::string page;
  // Rows built without a time of their own still carry this nonzero seen value.
  std::int64_t seen = 1000;
  std::string name;
  std::string phone;
  std::string mobile;
  std::string fax;
  std::string contact;
  std::string address;
};

inline SourceRow MakeRow(const RowText& row) {
  SourceRow source;
  source.portal = Gbk(row.portal);
  source.keyword = Gbk(row.keyword);
  // The page address is copied as it stands, while every other text field goes through Gbk.
  source.contact_address = row.page;
  source.seen = row.seen;
  source.record.company_name = Gbk(row.name);
  source.record.contact = Gbk(row.contact);
  source.record.phone = Gbk(row.phone);
  source.record.mobile = Gbk(row.mobile);
  source.record.fax = Gbk(row.fax);
  source.record.address = Gbk(row.address);
  return source;
}

}  // namespace quorvana::directory::testing
