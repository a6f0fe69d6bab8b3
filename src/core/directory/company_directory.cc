#include "directory/company_directory.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_set>

#include "directory/company_directory_internal.h"
#include "directory/gram_tokenizer.h"
#include "directory/search_grams.h"
#include "directory/sqlite_database.h"
#include "io/crash_point.h"
#include "io/error.h"
#include "io/text_file.h"
#include "text/gbk_text.h"

namespace quorvana::directory {

namespace {

// "QVDC" in the file header: the mark of a directory of this program.
constexpr std::int64_t kApplicationId = 0x51564443;

// Schema steps: kMigrations[v] takes a directory of user_version v to v + 1.
// A released step is never edited; a change is a new step.
const char* const kMigrations[] = {
    // 0 -> 1: companies, their sources, the merge keys and the search index.
    "CREATE TABLE companies ("
    "  id INTEGER PRIMARY KEY,"
    "  company_name BLOB NOT NULL, contact BLOB NOT NULL, phone BLOB NOT NULL,"
    "  mobile BLOB NOT NULL, fax BLOB NOT NULL, web_site BLOB NOT NULL,"
    "  member_code BLOB NOT NULL, post_code BLOB NOT NULL, address BLOB NOT NULL,"
    "  region BLOB NOT NULL, first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL,"
    "  reads INTEGER NOT NULL);"
    "CREATE INDEX companies_by_first_seen ON companies(first_seen);"
    "CREATE TABLE sources ("
    // page: the contact page's address, x'' for a row from a list. The nine
    // fields are NULL and as_company 1 while they are exactly the company's
    // (a company's first read, until the company changes): that halves the
    // file of a directory that holds mostly companies read once.
    "  id INTEGER PRIMARY KEY, company INTEGER NOT NULL, portal BLOB NOT NULL,"
    "  keyword BLOB NOT NULL, page BLOB NOT NULL, seen INTEGER NOT NULL,"
    "  as_company INTEGER NOT NULL, company_name BLOB, contact BLOB, phone BLOB, mobile BLOB,"
    "  fax BLOB, web_site BLOB, member_code BLOB, post_code BLOB, address BLOB);"
    "CREATE INDEX sources_by_company ON sources(company);"
    "CREATE UNIQUE INDEX sources_by_page ON sources(portal, page, keyword) WHERE page <> x'';"
    // A 64-bit hash of name key and phone key; see MergeKey.
    "CREATE TABLE merge_keys (key INTEGER NOT NULL, company INTEGER NOT NULL,"
    "  PRIMARY KEY (key, company)) WITHOUT ROWID;"
    // The searched fields of each company as one text (SearchText): one
    // column keeps no column number per gram, a third of the index. The
    // table keeps no copy of the text; a company's old text is given back to
    // take it out.
    "CREATE VIRTUAL TABLE company_search USING fts5("
    "  search_text, content='', tokenize='quorvana_grams', columnsize=0);"
    "PRAGMA application_id = 1364608067;",
    // 1 -> 2: contact pages known from earlier versions' known companies,
    // with no field read: an address alone is no company.
    "CREATE TABLE known_pages (portal BLOB NOT NULL, page BLOB NOT NULL,"
    "  PRIMARY KEY (portal, page)) WITHOUT ROWID;"
    // How many companies hold each character and each bigram (GramKey), so
    // that a count of a one- or two-character text reads one row. Filled
    // from the companies by the step itself (FillGramCounts).
    "CREATE TABLE gram_counts (gram INTEGER PRIMARY KEY, companies INTEGER NOT NULL);",
};
// The step after which FillGramCounts fills gram_counts.
constexpr int kGramCountsVersion = 2;
constexpr int kMigrationCount = sizeof(kMigrations) / sizeof(kMigrations[0]);
static_assert(kMigrationCount == CompanyDirectory::kSchemaVersion);
static_assert(kApplicationId == 1364608067);

void GbkContains(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
  auto view = [](sqlite3_value* value) {
    const void* data = sqlite3_value_blob(value);
    const int size = sqlite3_value_bytes(value);
    return data == nullptr ? std::string_view()
                           : std::string_view(static_cast<const char*>(data), size);
  };
  sqlite3_result_int(context, FieldContains(view(values[0]), view(values[1])) ? 1 : 0);
}

// " WHERE ..." over companies c for the filter's conditions (no text), with
// named parameters that BindConditions fills.
std::string ConditionsSql(const DirectoryFilter& filter) {
  std::string sql;
  auto add = [&sql](const char* part) {
    sql += sql.empty() ? " WHERE " : " AND ";
    sql += part;
  };
  if (!filter.portal.empty()) {
    add("EXISTS (SELECT 1 FROM sources s WHERE s.company = c.id AND s.portal = :portal)");
  }
  if (!filter.keyword.empty()) {
    add("EXISTS (SELECT 1 FROM sources s WHERE s.company = c.id AND s.keyword = :keyword)");
  }
  if (!filter.region.empty()) add("gbk_contains(c.region, :region)");
  if (filter.has_mobile) add("c.mobile <> x''");
  if (filter.has_fax) add("c.fax <> x''");
  if (filter.since != 0) add("c.first_seen >= :since");
  return sql;
}

void BindConditions(SqliteStatement& statement, const DirectoryFilter& filter) {
  if (int i = statement.ParameterIndex(":portal")) statement.BindBytes(i, filter.portal);
  if (int i = statement.ParameterIndex(":keyword")) statement.BindBytes(i, filter.keyword);
  if (int i = statement.ParameterIndex(":region")) statement.BindBytes(i, filter.region);
  if (int i = statement.ParameterIndex(":since")) statement.BindInt(i, filter.since);
}

// The search table's query for `text`: one phrase, its quotes doubled; a
// single character as a prefix, for the bigrams it starts.
std::string MatchExpression(std::string_view text) {
  std::string expression = "\"";
  for (char c : text) {
    if (c == '"') expression += '"';
    expression += c;
  }
  expression += '"';
  if (SplitCharacters(text).size() == 1) expression += '*';
  return expression;
}

// A character's bytes as a number: its one byte, else lead * 256 + trail.
std::int64_t CharacterCode(std::string_view character) {
  std::int64_t code = 0;
  for (unsigned char byte : character) code = code << 8 | byte;
  return code;
}

// The key of gram_counts: a character alone (`second` empty) or a bigram.
// A second character is never code 0 (a NUL is indexed as kNulStandIn), so
// the two kinds never meet.
std::int64_t GramKey(std::string_view first, std::string_view second) {
  return CharacterCode(first) << 16 | CharacterCode(second);
}

enum class FileVerdict { kOurs, kFresh, kForeign, kNewer };

// What the file at `path` is. Only a file that is no SQLite database, or a
// damaged one, is foreign; any other failure (a lock held too long, no
// permission) is thrown, so that a sound directory is never set aside.
FileVerdict Inspect(const std::string& path) {
  std::string head(16, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) ThrowIoError(errno);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  if (head.empty()) return FileVerdict::kFresh;
  if (head != std::string_view("SQLite format 3\0", 16)) return FileVerdict::kForeign;
  // Read-write, so that SQLite can recover the log of a killed writer; it
  // changes nothing a reader would see.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string message = path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "");
    sqlite3_close_v2(db);
    throw Error(message);
  }
  sqlite3_busy_timeout(db, 5000);
  std::int64_t answers[3] = {};
  const char* const questions[3] = {"PRAGMA application_id", "SELECT count(*) FROM sqlite_master",
                                    "PRAGMA user_version"};
  int code = SQLITE_OK;
  for (int i = 0; i < 3 && code == SQLITE_OK; ++i) {
    sqlite3_stmt* statement = nullptr;
    code = sqlite3_prepare_v2(db, questions[i], -1, &statement, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(statement);
      if (code == SQLITE_ROW) {
        answers[i] = sqlite3_column_int64(statement, 0);
        code = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
  }
  const std::string message = path + ": " + sqlite3_errmsg(db);
  sqlite3_close_v2(db);
  if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) {
    return FileVerdict::kForeign;
  }
  if (code != SQLITE_OK) throw Error(message);
  const auto [application_id, table_count, version] = answers;
  if (application_id == kApplicationId) {
    return version > CompanyDirectory::kSchemaVersion ? FileVerdict::kNewer : FileVerdict::kOurs;
  }
  if (application_id == 0 && table_count == 0 && version == 0) return FileVerdict::kFresh;
  return FileVerdict::kForeign;
}

std::string SetAsideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = path + ".unreadable-" + stamp;
  for (int n = 2; io::FileExists(name); ++n) {
    name = path + ".unreadable-" + stamp + "-" + std::to_string(n);
  }
  return name;
}

void RenameOrThrow(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) ThrowIoError(errno);
}

}  // namespace

// The fields the search looks in, joined by the field break. The full-text
// table reads a NUL as the end of the text in some of its checks, so a NUL
// is indexed as kNulStandIn (queries with either are answered from the rows).
std::string SearchText(const CompanyRecord& record) {
  std::string text;
  for (int field : kSearchFields) {
    if (field != kSearchFields[0]) text += kFieldBreak;
    text += record.Field(field);
  }
  std::replace(text.begin(), text.end(), '\0', kNulStandIn);
  return text;
}

DirectoryCompany CompanyFromRow(const SqliteStatement& row) {
  DirectoryCompany company;
  company.id = row.Int(0);
  for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
    company.record.Field(field) = row.Bytes(1 + field);
  }
  company.region = row.Bytes(10);
  company.first_seen = row.Int(11);
  company.last_seen = row.Int(12);
  company.reads = row.Int(13);
  return company;
}

CompanyDirectory::CompanyDirectory(const std::string& path) {
  if (io::FileExists(path)) {
    switch (Inspect(path)) {
      case FileVerdict::kOurs:
      case FileVerdict::kFresh:
        break;
      case FileVerdict::kNewer:
        throw Error(path + ": made by a newer version of this program");
      case FileVerdict::kForeign: {
        const std::string aside = SetAsideName(path);
        RenameOrThrow(path, aside);
        // The journal files belong to the file that was set aside.
        for (const char* suffix : {"-wal", "-shm"}) {
          if (io::FileExists(path + suffix)) RenameOrThrow(path + suffix, aside + suffix);
        }
        set_aside_path_ = aside;
        break;
      }
    }
  }
  Open(path);
}

CompanyDirectory::~CompanyDirectory() {
  if (in_batch_) RollbackBatch();
  statements_.reset();
}

void CompanyDirectory::Open(const std::string& path) {
  db_ = std::make_unique<SqliteDatabase>(path);
  if (!RegisterGramTokenizer(db_->handle())) {
    throw Error(path + ": this SQLite has no full-text search (FTS5)");
  }
  sqlite3_create_function_v2(db_->handle(), "gbk_contains", 2,
                             SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             GbkContains, nullptr, nullptr, nullptr);
  db_->Execute(
      "PRAGMA journal_mode = WAL;"
      // In WAL mode a kill loses nothing committed; only a power cut may lose
      // the last transactions, which the crawl journal still holds.
      "PRAGMA synchronous = NORMAL;"
      "PRAGMA cache_size = -65536;");
  Migrate();

  auto s = std::make_unique<Statements>();
  s->find_page = db_->Prepare(
      "SELECT company FROM sources WHERE portal = ?1 AND page = ?2 AND page <> x''"
      " LIMIT 1");
  s->read_company =
      db_->Prepare(std::string("SELECT ") + kCompanyColumns + " FROM companies c WHERE c.id = ?1");
  s->read_sources = db_->Prepare(
      "SELECT s.portal, s.keyword, s.page, s.seen,"
      " CASE WHEN s.as_company THEN c.company_name ELSE s.company_name END,"
      " CASE WHEN s.as_company THEN c.contact ELSE s.contact END,"
      " CASE WHEN s.as_company THEN c.phone ELSE s.phone END,"
      " CASE WHEN s.as_company THEN c.mobile ELSE s.mobile END,"
      " CASE WHEN s.as_company THEN c.fax ELSE s.fax END,"
      " CASE WHEN s.as_company THEN c.web_site ELSE s.web_site END,"
      " CASE WHEN s.as_company THEN c.member_code ELSE s.member_code END,"
      " CASE WHEN s.as_company THEN c.post_code ELSE s.post_code END,"
      " CASE WHEN s.as_company THEN c.address ELSE s.address END"
      " FROM sources s JOIN companies c ON c.id = s.company WHERE s.company = ?1 ORDER BY s.id");
  s->company_portals = db_->Prepare(
      "SELECT portal FROM sources WHERE company = ?1 GROUP BY portal ORDER BY min(id)");
  s->company_keywords = db_->Prepare(
      "SELECT keyword FROM sources WHERE company = ?1 GROUP BY keyword ORDER BY min(id)");
  s->first_seen = db_->Prepare("SELECT first_seen FROM companies WHERE id = ?1");
  s->find_known_page = db_->Prepare("SELECT 1 FROM known_pages WHERE portal = ?1 AND page = ?2");
  statements_ = std::move(s);
}

void CompanyDirectory::MapForReading() {
  // Larger files are mapped as far as this reaches and read beyond it.
  db_->Execute("PRAGMA mmap_size = 1073741824");
}

void CompanyDirectory::PrepareWriteStatements() {
  // Prepared at the first write: a program that only reads (a count on the
  // command line) starts without them.
  if (write_statements_ready_) return;
  Statements* s = statements_.get();
  s->find_source = db_->Prepare(
      "SELECT id, company, seen FROM sources"
      " WHERE portal = ?1 AND page = ?2 AND keyword = ?3 AND page <> x''");
  s->find_merge_key = db_->Prepare("SELECT company FROM merge_keys WHERE key = ?1 LIMIT 1");
  s->insert_company = db_->Prepare(
      "INSERT INTO companies (company_name, contact, phone, mobile, fax, web_site, member_code,"
      " post_code, address, region, first_seen, last_seen, reads)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11, 1)");
  s->update_company = db_->Prepare(
      "UPDATE companies SET company_name = ?1, contact = ?2, phone = ?3, mobile = ?4, fax = ?5,"
      " web_site = ?6, member_code = ?7, post_code = ?8, address = ?9, region = ?10,"
      " first_seen = ?11, last_seen = ?12, reads = reads + 1 WHERE id = ?13");
  s->index_company =
      db_->Prepare("INSERT INTO company_search (rowid, search_text) VALUES (?1, ?2)");
  s->unindex_company = db_->Prepare(
      "INSERT INTO company_search (company_search, rowid, search_text) VALUES ('delete', ?1, ?2)");
  s->insert_source = db_->Prepare(
      "INSERT INTO sources (company, portal, keyword, page, seen, company_name, contact, phone,"
      " mobile, fax, web_site, member_code, post_code, address, as_company)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
  // One row at a time: a statement that may change several rows opens a
  // savepoint, at which the search index writes out all it holds pending.
  s->shared_sources = db_->Prepare("SELECT id FROM sources WHERE company = ?1 AND as_company = 1");
  s->detach_source = db_->Prepare(
      "UPDATE sources SET as_company = 0, company_name = ?1, contact = ?2, phone = ?3,"
      " mobile = ?4, fax = ?5, web_site = ?6, member_code = ?7, post_code = ?8, address = ?9"
      " WHERE id = ?10");
  s->update_source = db_->Prepare(
      "UPDATE sources SET seen = ?1, company_name = ?2, contact = ?3, phone = ?4, mobile = ?5,"
      " fax = ?6, web_site = ?7, member_code = ?8, post_code = ?9, address = ?10, as_company = 0"
      " WHERE id = ?11");
  s->insert_merge_key =
      db_->Prepare("INSERT OR IGNORE INTO merge_keys (key, company) VALUES (?1, ?2)");
  s->insert_known_page =
      db_->Prepare("INSERT OR IGNORE INTO known_pages (portal, page) VALUES (?1, ?2)");
  write_statements_ready_ = true;
}

void CompanyDirectory::Migrate() {
  int version = db_->UserVersion();
  while (version < kSchemaVersion) {
    SqliteTransaction transaction(*db_);
    db_->Execute(kMigrations[version]);
    ++version;
    if (version == kGramCountsVersion) FillGramCounts();
    db_->SetUserVersion(version);
    transaction.Commit();
  }
}

void CompanyDirectory::FillGramCounts() {
  SqliteStatement rows =
      db_->Prepare("SELECT company_name, contact, phone, mobile, fax, address FROM companies");
  CompanyRecord record;
  while (rows.Step()) {
    for (int i = 0; i < 6; ++i) record.Field(kSearchFields[i]) = rows.Bytes(i);
    CountGrams(SearchText(record), 1);
  }
  FlushGramCounts();
}

std::vector<std::int64_t> GramKeysOf(std::string_view search_text) {
  std::vector<std::int64_t> keys;
  ForEachIndexGram(search_text, [&keys](std::string_view gram) {
    const std::size_t first = text::CharLength(gram, 0);
    keys.push_back(GramKey(gram.substr(0, first), {}));
    keys.push_back(GramKey(gram.substr(0, first), gram.substr(first)));
  });
  // Companies, not places: a company counts once for a gram it holds twice.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

void CompanyDirectory::CountGrams(std::string_view search_text, std::int64_t change) {
  CountGramKeys(GramKeysOf(search_text), change);
}

void CompanyDirectory::CountGramKeys(const std::vector<std::int64_t>& keys, std::int64_t change) {
  for (std::int64_t key : keys) gram_changes_.At(key) += change;
  // A large import of strangers' text may hold very many grams.
  constexpr std::size_t kMostChangesHeld = 1 << 20;
  if (gram_changes_.size() > kMostChangesHeld) FlushGramCounts();
}

void CompanyDirectory::FlushGramCounts() {
  if (gram_changes_.empty()) return;
  SqliteStatement add = db_->Prepare(
      "INSERT INTO gram_counts (gram, companies) VALUES (?1, ?2)"
      " ON CONFLICT (gram) DO UPDATE SET companies = companies + excluded.companies");
  gram_changes_.ForEach([&add](std::int64_t key, std::int64_t change) {
    if (change == 0) return;
    add.BindInt(1, key).BindInt(2, change);
    add.Run();
    add.Reset();
  });
  gram_changes_.clear();
}

void CompanyDirectory::FlushHeldChanges() {
  FlushReindex();
  FlushMergeKeys();
  FlushGramCounts();
}

void CompanyDirectory::DropHeldChanges() {
  held_reindex_.clear();
  batch_merge_keys_.clear();
  gram_changes_.clear();
}

void CompanyDirectory::HoldReindex(std::int64_t company, std::string indexed, std::string latest) {
  // The first change's old text is the one in the index.
  auto [held, first] = held_reindex_.try_emplace(company);
  if (first) held->second.indexed = std::move(indexed);
  held->second.latest = std::move(latest);
  constexpr std::size_t kMostReindexHeld = 1 << 16;
  if (held_reindex_.size() > kMostReindexHeld) FlushReindex();
}

void CompanyDirectory::FlushReindex() {
  Statements& s = *statements_;
  for (const auto& [company, texts] : held_reindex_) {
    if (texts.latest == texts.indexed) continue;
    s.unindex_company.BindInt(1, company).BindBytes(2, texts.indexed);
    s.unindex_company.Run();
    s.index_company.BindInt(1, company).BindBytes(2, texts.latest);
    s.index_company.Run();
  }
  held_reindex_.clear();
}

void CompanyDirectory::FlushMergeKeys() {
  if (batch_merge_keys_.empty()) return;
  std::vector<std::pair<std::int64_t, std::int64_t>> keys;
  keys.reserve(batch_merge_keys_.size());
  batch_merge_keys_.ForEach(
      [&keys](std::int64_t key, std::int64_t company) { keys.emplace_back(key, company); });
  std::sort(keys.begin(), keys.end());
  Statements& s = *statements_;
  for (const auto& [key, company] : keys) {
    s.insert_merge_key.BindInt(1, key).BindInt(2, company);
    s.insert_merge_key.Run();
  }
  batch_merge_keys_.clear();
}

void CompanyDirectory::BeginBatch() {
  if (in_batch_) throw Error("directory database: a batch is already open");
  db_->Execute("BEGIN");
  // Gather a batch's grams in memory, not in many small index segments that
  // are merged again and again.
  db_->Execute("INSERT INTO company_search (company_search, rank) VALUES ('hashsize', 67108864)");
  in_batch_ = true;
}

void CompanyDirectory::CommitBatch() {
  FlushHeldChanges();
  QUORVANA_CRASH_POINT(kCommitBefore);
  db_->Execute("COMMIT");
  QUORVANA_CRASH_POINT(kCommitAfter);
  in_batch_ = false;
  // A big batch leaves a write-ahead log as large as what it wrote; once its
  // pages are in the file, the log need not keep that room.
  db_->Execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

void CompanyDirectory::RollbackBatch() {
  in_batch_ = false;
  DropHeldChanges();
  // After a failed statement SQLite may already have rolled back.
  sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool CompanyDirectory::ContainsContactAddress(std::string_view portal, std::string_view address) {
  if (address.empty()) return false;
  Statements& s = *statements_;
  s.find_page.BindBytes(1, portal).BindBytes(2, address);
  bool found = s.find_page.Step();
  s.find_page.Reset();
  if (!found) {
    s.find_known_page.BindBytes(1, portal).BindBytes(2, address);
    found = s.find_known_page.Step();
    s.find_known_page.Reset();
  }
  return found;
}

void CompanyDirectory::AddKnownPages(
    const std::vector<std::pair<std::string, std::string>>& portal_addresses) {
  if (in_batch_) throw Error("directory database: a batch is open");
  PrepareWriteStatements();
  Statements& s = *statements_;
  SqliteTransaction transaction(*db_);
  for (const auto& [portal, address] : portal_addresses) {
    if (address.empty()) continue;
    s.insert_known_page.BindBytes(1, portal).BindBytes(2, address);
    s.insert_known_page.Run();
  }
  transaction.Commit();
}

std::vector<std::int64_t> CompanyDirectory::TextMatches(const std::string& text, bool count_only,
                                                        std::int64_t* count) {
  std::vector<std::int64_t> ids;
  if (!IndexCanAnswer(text)) {
    SqliteStatement rows = db_->Prepare(
        "SELECT id, company_name, contact, phone, mobile, fax, address FROM companies");
    while (rows.Step()) {
      for (int column = 1; column <= 6; ++column) {
        if (FieldContains(rows.BytesView(column), text)) {
          ids.push_back(rows.Int(0));
          break;
        }
      }
    }
  } else if (count_only) {
    SqliteStatement statement =
        db_->Prepare("SELECT count(*) FROM company_search WHERE company_search MATCH ?1");
    statement.BindBytes(1, MatchExpression(text));
    *count = statement.Step() ? statement.Int(0) : 0;
    return ids;
  } else {
    SqliteStatement statement =
        db_->Prepare("SELECT rowid FROM company_search WHERE company_search MATCH ?1");
    statement.BindBytes(1, MatchExpression(text));
    while (statement.Step()) ids.push_back(statement.Int(0));
  }
  if (count != nullptr) *count = static_cast<std::int64_t>(ids.size());
  return ids;
}

std::vector<std::int64_t> CompanyDirectory::InFirstSeenOrder(std::vector<std::int64_t> ids) {
  if (ids.size() < 2) return ids;
  // Ids come from rowids, so the largest bounds them all. Where they are a
  // good part of the directory, one pass over the first-seen index (which
  // holds the id) costs far less than a lookup each: 0.1 s against some
  // seconds for a two-character text that a quarter of a million companies hold.
  const std::int64_t largest = *std::max_element(ids.begin(), ids.end());
  if (largest >= 0 && static_cast<std::uint64_t>(largest) <= ids.size() * 32) {
    std::vector<bool> wanted(static_cast<std::size_t>(largest) + 1);
    for (std::int64_t id : ids) {
      if (id >= 0) wanted[static_cast<std::size_t>(id)] = true;
    }
    std::vector<std::int64_t> ordered;
    ordered.reserve(ids.size());
    SqliteStatement all = db_->Prepare("SELECT id FROM companies ORDER BY first_seen, id");
    while (all.Step()) {
      const std::int64_t id = all.Int(0);
      if (id >= 0 && id <= largest && wanted[static_cast<std::size_t>(id)]) ordered.push_back(id);
    }
    return ordered;
  }
  Statements& s = *statements_;
  std::vector<std::pair<std::int64_t, std::int64_t>> keyed;
  keyed.reserve(ids.size());
  for (std::int64_t id : ids) {
    s.first_seen.BindInt(1, id);
    keyed.emplace_back(s.first_seen.Step() ? s.first_seen.Int(0) : 0, id);
    s.first_seen.Reset();
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) ids[i] = keyed[i].second;
  return ids;
}

std::int64_t CompanyDirectory::CountMatching(const DirectoryFilter& filter) {
  if (!filter.text.empty()) {
    if (!filter.HasConditions()) {
      // One or two characters: one gram, whose count is kept.
      const std::vector<std::string> grams = QueryGrams(filter.text);
      if (grams.size() == 1 && IndexCanAnswer(filter.text)) {
        const std::string_view gram = grams[0];
        const std::size_t first = text::CharLength(gram, 0);
        SqliteStatement statement =
            db_->Prepare("SELECT companies FROM gram_counts WHERE gram = ?1");
        statement.BindInt(1, GramKey(gram.substr(0, first), gram.substr(first)));
        return statement.Step() ? statement.Int(0) : 0;
      }
      std::int64_t count = 0;
      TextMatches(filter.text, /*count_only=*/true, &count);
      return count;
    }
    return static_cast<std::int64_t>(MatchingIds(filter).size());
  }
  SqliteStatement statement =
      db_->Prepare("SELECT count(*) FROM companies c" + ConditionsSql(filter));
  BindConditions(statement, filter);
  return statement.Step() ? statement.Int(0) : 0;
}

std::vector<std::int64_t> CompanyDirectory::MatchingIds(const DirectoryFilter& filter) {
  if (filter.text.empty()) {
    std::vector<std::int64_t> ids;
    SqliteStatement statement = db_->Prepare(
        "SELECT c.id FROM companies c" + ConditionsSql(filter) + " ORDER BY c.first_seen, c.id");
    BindConditions(statement, filter);
    while (statement.Step()) ids.push_back(statement.Int(0));
    return ids;
  }
  std::vector<std::int64_t> ids = TextMatches(filter.text, /*count_only=*/false, nullptr);
  if (filter.HasConditions()) {
    std::string sql = "SELECT 1 FROM companies c" + ConditionsSql(filter);
    sql += " AND c.id = :id";
    SqliteStatement statement = db_->Prepare(sql);
    const int id_parameter = statement.ParameterIndex(":id");
    std::vector<std::int64_t> kept;
    for (std::int64_t id : ids) {
      BindConditions(statement, filter);
      statement.BindInt(id_parameter, id);
      if (statement.Step()) kept.push_back(id);
      statement.Reset();
    }
    ids = std::move(kept);
  }
  return InFirstSeenOrder(std::move(ids));
}

void CompanyDirectory::ForEachMatching(
    const DirectoryFilter& filter, const std::function<void(const DirectoryCompany&)>& company) {
  if (filter.text.empty()) {
    SqliteStatement statement =
        db_->Prepare(std::string("SELECT ") + kCompanyColumns + " FROM companies c" +
                     ConditionsSql(filter) + " ORDER BY c.first_seen, c.id");
    BindConditions(statement, filter);
    while (statement.Step()) company(CompanyFromRow(statement));
    return;
  }
  Statements& s = *statements_;
  for (std::int64_t id : MatchingIds(filter)) {
    s.read_company.BindInt(1, id);
    if (s.read_company.Step()) {
      DirectoryCompany found = CompanyFromRow(s.read_company);
      s.read_company.Reset();
      company(found);
    } else {
      s.read_company.Reset();
    }
  }
}

DirectoryCompany CompanyDirectory::ReadCompany(std::int64_t id) {
  Statements& s = *statements_;
  s.read_company.BindInt(1, id);
  if (!s.read_company.Step()) {
    s.read_company.Reset();
    throw Error("directory database: no company " + std::to_string(id));
  }
  DirectoryCompany company = CompanyFromRow(s.read_company);
  s.read_company.Reset();
  s.company_portals.BindInt(1, id);
  while (s.company_portals.Step()) company.portals.push_back(s.company_portals.Bytes(0));
  s.company_portals.Reset();
  s.company_keywords.BindInt(1, id);
  while (s.company_keywords.Step()) company.keywords.push_back(s.company_keywords.Bytes(0));
  s.company_keywords.Reset();
  return company;
}

std::vector<DirectoryCompany> CompanyDirectory::ReadCompanies(
    const std::vector<std::int64_t>& ids) {
  std::vector<DirectoryCompany> companies;
  companies.reserve(ids.size());
  // Inside a batch the batch's transaction holds the reads already.
  std::optional<SqliteTransaction> snapshot;
  if (!in_batch_ && ids.size() > 1) snapshot.emplace(*db_);
  for (std::int64_t id : ids) companies.push_back(ReadCompany(id));
  // Nothing was written: ending the read is all a commit does here.
  if (snapshot) snapshot->Commit();
  return companies;
}

std::optional<std::int64_t> CompanyDirectory::CountCompaniesAt(const std::string& path,
                                                               const std::atomic<bool>& stop) {
  SqliteDatabase db(path, /*read_only=*/true);
  void* const flag = const_cast<std::atomic<bool>*>(&stop);
  // Asked every thousand steps of the count; non-zero interrupts it.
  sqlite3_progress_handler(
      db.handle(), 1000,
      [](void* stop_flag) -> int { return static_cast<std::atomic<bool>*>(stop_flag)->load(); },
      flag);
  // The usual five seconds for a lock a writer holds, but not past a stop.
  sqlite3_busy_handler(
      db.handle(),
      [](void* stop_flag, int tries) -> int {
        if (static_cast<std::atomic<bool>*>(stop_flag)->load() || tries >= 500) return 0;
        sqlite3_sleep(10);
        return 1;
      },
      flag);
  SqliteStatement statement = db.Prepare("SELECT count(*) FROM companies");
  try {
    if (stop) return std::nullopt;
    return statement.Step() ? statement.Int(0) : 0;
  } catch (const Error&) {
    if (stop) return std::nullopt;
    throw;
  }
}

std::vector<std::int64_t> CompanyDirectory::IdsInFirstSeenOrder(std::int64_t first,
                                                                std::int64_t count) {
  std::vector<std::int64_t> ids;
  if (first < 0 || count <= 0) return ids;
  // The index on first_seen holds the id too: the skipped rows are never read.
  SqliteStatement statement =
      db_->Prepare("SELECT id FROM companies ORDER BY first_seen, id LIMIT ?1 OFFSET ?2");
  statement.BindInt(1, count).BindInt(2, first);
  while (statement.Step()) ids.push_back(statement.Int(0));
  return ids;
}

std::int64_t CompanyDirectory::QuickCompanyCount() {
  SqliteStatement statement = db_->Prepare("SELECT max(id) FROM companies");
  return statement.Step() && !statement.IsNull(0) ? statement.Int(0) : 0;
}

std::vector<SourceRow> CompanyDirectory::ReadSources(std::int64_t company) {
  Statements& s = *statements_;
  std::vector<SourceRow> sources;
  s.read_sources.BindInt(1, company);
  while (s.read_sources.Step()) {
    SourceRow source;
    source.portal = s.read_sources.Bytes(0);
    source.keyword = s.read_sources.Bytes(1);
    source.contact_address = s.read_sources.Bytes(2);
    source.seen = s.read_sources.Int(3);
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      source.record.Field(field) = s.read_sources.Bytes(4 + field);
    }
    sources.push_back(std::move(source));
  }
  s.read_sources.Reset();
  return sources;
}

DirectoryStats CompanyDirectory::Stats() {
  DirectoryStats stats;
  SqliteStatement companies = db_->Prepare("SELECT count(*) FROM companies");
  if (companies.Step()) stats.companies = companies.Int(0);
  SqliteStatement sources = db_->Prepare("SELECT count(*) FROM sources");
  if (sources.Step()) stats.sources = sources.Int(0);
  SqliteStatement portals = db_->Prepare(
      "SELECT portal, count(DISTINCT company) FROM sources GROUP BY portal ORDER BY portal");
  while (portals.Step()) stats.companies_per_portal.emplace_back(portals.Bytes(0), portals.Int(1));
  std::map<std::string, std::int64_t> provinces;
  SqliteStatement regions = db_->Prepare("SELECT region, count(*) FROM companies GROUP BY region");
  while (regions.Step()) provinces[ProvinceOf(regions.BytesView(0))] += regions.Int(1);
  stats.companies_per_province.assign(provinces.begin(), provinces.end());
  std::stable_sort(stats.companies_per_province.begin(), stats.companies_per_province.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return stats;
}

std::string CompanyDirectory::CheckIntegrity() {
  std::string problems;
  SqliteStatement check = db_->Prepare("PRAGMA integrity_check");
  while (check.Step()) {
    const std::string line = check.Bytes(0);
    if (line != "ok") problems += line + "\n";
  }
  try {
    db_->Execute("INSERT INTO company_search (company_search) VALUES ('integrity-check')");
  } catch (const Error& e) {
    problems += std::string(e.what()) + "\n";
  }
  return problems;
}

}  // namespace quorvana::directory
