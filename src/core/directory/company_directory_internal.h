// What company_directory.cc (opening, reading, searching) and
// company_merge.cc (adding reads) share. The two are apart so that a program
// that only reads the directory links none of the phone libraries, whose
// start-up costs more than a search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "directory/company_directory.h"
#include "directory/sqlite_database.h"

namespace quorvana::directory {

constexpr const char* kCompanyColumns =
    "c.id, c.company_name, c.contact, c.phone, c.mobile, c.fax, c.web_site, c.member_code,"
    " c.post_code, c.address, c.region, c.first_seen, c.last_seen, c.reads";

// The fields the text search looks in, by record field.
constexpr int kSearchFields[] = {0, 1, 2, 3, 4, 8};

// The fields the search looks in, joined by the field break.
std::string SearchText(const CompanyRecord& record);

// The gram_counts keys of every character and bigram that `search_text`
// indexes, each once, in order.
std::vector<std::int64_t> GramKeysOf(std::string_view search_text);

// A company of the columns of kCompanyColumns.
DirectoryCompany CompanyFromRow(const SqliteStatement& row);

struct CompanyDirectory::Statements {
  SqliteStatement find_source;      // portal, address, keyword -> id, company, seen
  SqliteStatement find_page;        // portal, address -> company
  SqliteStatement find_merge_key;   // key -> company
  SqliteStatement read_company;     // id -> the company's columns
  SqliteStatement insert_company;   // nine fields, region, seen
  SqliteStatement update_company;   // nine fields, region, first, last, id
  SqliteStatement index_company;    // id, search fields
  SqliteStatement unindex_company;  // id, search fields as indexed
  SqliteStatement insert_source;    // company, portal, keyword, page, seen, nine fields, as_company
  SqliteStatement update_source;    // seen, nine fields, id
  SqliteStatement shared_sources;   // company -> ids of its sources as_company
  SqliteStatement detach_source;    // the company's fields, source id
  SqliteStatement read_sources;     // company -> its sources as read
  SqliteStatement insert_merge_key;   // key, company
  SqliteStatement company_portals;    // id -> portals
  SqliteStatement company_keywords;   // id -> keywords
  SqliteStatement first_seen;         // id -> first_seen
  SqliteStatement find_known_page;    // portal, address -> 1
  SqliteStatement insert_known_page;  // portal, address
};

}  // namespace quorvana::directory
