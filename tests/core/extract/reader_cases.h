// Table rows for the contact-reader tests: a page's lines read from an
// address, and the record the reader should return (none: no row).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "extract/contact_reader.h"
#include "portals/portal_profile.h"
#include "results/company_record.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"

namespace quorvana {

// Failure output with the fields as UTF-8 rather than GBK bytes.
inline void PrintTo(const CompanyRecord& r, std::ostream* os) {
  *os << "{";
  for (int c = 0; c < CompanyRecord::kFieldCount; ++c) {
    *os << (c ? " | " : "") << '"' << text::GbkToUtf8(r.Field(c)) << '"';
  }
  *os << "}";
}

namespace testing {

using namespace text::literals;

inline const Portal& TestPortalA() { return *FindPortal("阿里巴巴"_gbk); }
inline const Portal& TestPortalB() { return *FindPortal("慧聪中国"_gbk); }
inline const Portal& TestPortalC() { return *FindPortal("万国商业"_gbk); }

// A body text of these lines, CR LF between them.
inline std::string Page(std::initializer_list<std::string_view> lines) {
  std::string body;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) body += "\r\n";
    body += line;
    first = false;
  }
  return body;
}

struct ReadCase {
  const char* name;
  const Portal* portal;
  std::string url;
  std::string body;
  std::optional<CompanyRecord> expected;
};

inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ContactReaderTest : public ::testing::TestWithParam<ReadCase> {};

// 254 bytes: followed by a Chinese character, a cut at 255 bytes would keep
// half of it.
inline const std::string k254(254, 'a');

inline std::string CaseName(const ::testing::TestParamInfo<ReadCase>& info) {
  return info.param.name;
}

}  // namespace testing
}  // namespace quorvana
