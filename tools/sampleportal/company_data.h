// The sample portal's made-up companies.
//
// Everything is derived from a seed by hashing, never from stored state, so
// the same request always gives the same page, across restarts too. A
// company is a function of (seed, portal, member code) alone: a contact page
// can be served without having served the result page that listed it. The
// last character of a member code is a digit that picks the page variant,
// which lets the result page decide which variants a range of pages covers.
//
// A few companies are listed by every portal, as real companies register on
// several: their member codes start with "s" and name one of the shared
// companies, whose name and numbers are the same on every portal while the
// member code, and so the contact page, is the portal's own.
//
// All text is GBK. Names, people, numbers and addresses are assembled from
// syllable pools and random digits; none names a real company.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "portals/portal.h"

namespace quorvana::sampleportal {

inline constexpr std::uint64_t kDefaultSeed = 20261211;

// splitmix64: small, fast, identical on every platform.
class Random {
 public:
  explicit Random(std::uint64_t state) : state_(state) {}
  std::uint64_t Next();
  // Uniform enough for picking from small pools: 0 <= result < n.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  std::string Digits(int count);

 private:
  std::uint64_t state_;
};

// FNV-1a over `text`, started from `seed`; chain calls to hash several parts.
std::uint64_t Hash(std::uint64_t seed, std::string_view text);

struct Company {
  std::string name;  // "<城市><字号><行业>有限公司", no blanks or colons
  std::string city;  // the short town name printed beside the name
  std::string surname;
  std::string given;      // one or two characters
  std::string honorific;  // "先生" or "女士"
  std::string title;      // job title, e.g. "销售经理"
  std::string phone;      // "0755-28561234"
  std::string mobile;     // 11 digits
  std::string fax;
  std::string website;   // "http://www.<member>.example.com"
  std::string postcode;  // 6 digits
  std::string address;   // no blanks or colons

  std::string FullName() const { return surname + given; }
};

// The company behind `member` (lower-cased first) on `portal`.
Company MakeCompany(std::uint64_t seed, const Portal& portal, std::string_view member);

// The member code of listing `index` of a result page: "q", seven base-36
// characters from the hash of (portal, keyword, page, index), then `variant`
// (0..9) as a digit. Lower case, a valid host label.
std::string MakeMember(std::uint64_t seed, const Portal& portal, std::string_view keyword, int page,
                       int index, int variant);

// How many companies every portal shares.
inline constexpr int kSharedCompanies = 8;

// The member code of shared company `shared` (0..kSharedCompanies-1) on
// `portal`: "s", the company in two base-36 characters, five characters from
// the hash of (portal, company), then `variant` (0..9) as a digit.
std::string MakeSharedMember(std::uint64_t seed, const Portal& portal, int shared, int variant);

// The variant digit at the end of a member code; 0 when it ends otherwise.
int VariantDigit(std::string_view member);

}  // namespace quorvana::sampleportal
