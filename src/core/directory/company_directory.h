// The company directory: every company ever read, merged across searches and
// portals, kept in "directory.db" in the data folder.
//
// Each read is kept as a source: its portal, keyword, contact-page address,
// time and the nine fields as read. A company is the merge of its sources,
// found in this order:
//   1. a source of the same portal and contact-page address;
//   2. otherwise, for a source with a company name, a company of the same
//      name key (company_name_key.h) that shares a telephone, mobile or fax
//      (compared by PhoneMergeKey);
// else the source starts a company of its own. A source of the same portal,
// address and keyword as an earlier one is that source read again: it is
// updated, not added, so crawling one search twice leaves one source.
// The company shows, field by field, the newest non-empty value; its "地区"
// (region) is the place of its telephone, else of its mobile.
//
// The file is SQLite in WAL mode: a kill at any moment leaves the last
// committed state. Its schema carries this program's application id and a
// user_version that Open migrates step by step. A file of that name that is
// not a directory of this program is renamed aside (set_aside_path), never
// written. Every value is bound; text is GBK bytes throughout.
//
// One object owns the connection; single-threaded. Failures throw Error.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "directory/int64_map.h"
#include "directory/phone_number.h"
#include "results/company_record.h"

namespace quorvana::directory {

class SqliteDatabase;
class SqliteStatement;

struct SourceRow {
  std::string portal;           // the portal's name (GBK); "" for an imported list
  std::string keyword;          // GBK; "" when not known
  std::string contact_address;  // the contact page read; "" for an imported list
  std::int64_t seen = 0;        // seconds since 1970 (UTC)
  CompanyRecord record;

  bool operator==(const SourceRow&) const = default;
};

struct AddResult {
  std::int64_t company = 0;
  bool new_company = false;
};

// What a query keeps; every part left empty keeps all.
struct DirectoryFilter {
  std::string text;     // GBK; in the name, contact, telephone, mobile, fax or address
  std::string portal;   // a source from this portal
  std::string keyword;  // a source under this keyword
  std::string region;   // the region holds this text ("广东", "深圳")
  bool has_mobile = false;
  bool has_fax = false;
  std::int64_t since = 0;  // first seen at or after, seconds since 1970; 0 for any

  bool HasConditions() const {
    return !portal.empty() || !keyword.empty() || !region.empty() || has_mobile || has_fax ||
           since != 0;
  }
};

struct DirectoryCompany {
  std::int64_t id = 0;
  CompanyRecord record;
  std::string region;
  std::int64_t first_seen = 0;
  std::int64_t last_seen = 0;
  std::int64_t reads = 0;
  std::vector<std::string> portals;   // with ReadCompany's details only
  std::vector<std::string> keywords;  // likewise
};

struct DirectoryStats {
  std::int64_t companies = 0;
  std::int64_t sources = 0;
  std::vector<std::pair<std::string, std::int64_t>> companies_per_portal;    // by name
  std::vector<std::pair<std::string, std::int64_t>> companies_per_province;  // most first
};

class CompanyDirectory {
 public:
  static constexpr const char* kFileName = "directory.db";
  static constexpr int kSchemaVersion = 2;

  // Opens or creates the directory at `path`. A file there that is no
  // directory of this program is renamed to "<path>.unreadable-<time>" first.
  // Throws Error when the file cannot be opened, or when a newer program made
  // it (it is then left alone).
  explicit CompanyDirectory(const std::string& path);
  ~CompanyDirectory();
  CompanyDirectory(const CompanyDirectory&) = delete;
  CompanyDirectory& operator=(const CompanyDirectory&) = delete;

  // Where a foreign file was moved on opening; "" when none was.
  const std::string& set_aside_path() const { return set_aside_path_; }

  // Reads the file through a memory map rather than a copy of each page: a
  // fifth off a count or an export. Only for a program that reads and ends;
  // in a long-running one the mapped pages would count as its memory.
  void MapForReading();

  // Adds one read. Outside a batch it is on disk when this returns.
  AddResult AddSource(const SourceRow& source);

  // Several reads in one transaction, without a batch's checkpoint: a crawl's
  // page, a journal replayed after a crash. `replay`: a read whose source is
  // kept already (the same portal, contact address and keyword) is left as
  // it is, so a replay counts no read twice.
  void AddSources(const std::vector<SourceRow>& sources, bool replay = false);

  // Many AddSource calls in one transaction, for imports; nothing of them is
  // kept unless Commit is called. One batch at a time.
  void BeginBatch();
  void CommitBatch();
  void RollbackBatch();
  // Reads into the open batch until `next` returns false, as AddSource would
  // add them one by one; `next` fills a fresh row and is called on this
  // thread alone. The numbers of a block of reads are understood on a second
  // thread while the block before it is written: that work is a good part of
  // an import. Returns how many reads made a new company.
  std::int64_t AddToBatch(const std::function<bool(SourceRow&)>& next);

  // True when a source of `portal` read the contact page `address`, or the
  // page is one of AddKnownPages'.
  bool ContainsContactAddress(std::string_view portal, std::string_view address);
  // Contact pages (portal, address) known to have given a row, with nothing
  // else known of them (earlier versions kept no more): they make no company,
  // only ContainsContactAddress answers for them. In one transaction; an
  // address given again is kept once.
  void AddKnownPages(const std::vector<std::pair<std::string, std::string>>& portal_addresses);

  std::int64_t CountMatching(const DirectoryFilter& filter);
  // The ids of the matching companies in first-seen order, for a table that
  // reads each row as it is shown (ReadCompany). 8 bytes a company.
  std::vector<std::int64_t> MatchingIds(const DirectoryFilter& filter);
  // The matching companies in first-seen order, one at a time, without their
  // portals and keywords.
  void ForEachMatching(const DirectoryFilter& filter,
                       const std::function<void(const DirectoryCompany&)>& company);
  // The ids at positions [first, first + count) of all companies in
  // first-seen order: a table over the whole directory reads the rows it
  // shows page by page, with no list of every id. Fewer past the end.
  std::vector<std::int64_t> IdsInFirstSeenOrder(std::int64_t first, std::int64_t count);
  // The number of companies as the largest id gives it, read at once where
  // CountMatching({}) reads the whole first-seen index: exact while no
  // company was ever taken out, since ids are given in turn. A table shows
  // it at once and checks it with the exact count after.
  std::int64_t QuickCompanyCount();
  // One company with its portals and keywords. Throws Error for no such id.
  DirectoryCompany ReadCompany(std::int64_t id);
  // ReadCompany for each of `ids`, in their order, in one read transaction:
  // a table's page costs one look at the log, not one a statement, and
  // shows one state of the file. Throws Error when one of them is gone.
  std::vector<DirectoryCompany> ReadCompanies(const std::vector<std::int64_t>& ids);

  // The exact number of companies in the directory file at `path`, read on a
  // read-only connection of its own, so that another thread can count while
  // this process reads and writes the file. Nothing when `stop` turned true
  // before the end: the count stops within a few thousand rows. Throws Error.
  static std::optional<std::int64_t> CountCompaniesAt(const std::string& path,
                                                      const std::atomic<bool>& stop);

  // The reads of one company, oldest first, each with its fields as read.
  std::vector<SourceRow> ReadSources(std::int64_t company);

  // The telephone, mobile and fax of `record`, understood.
  std::vector<PhoneInfo> PhonesOf(const CompanyRecord& record);

  DirectoryStats Stats();

  // PRAGMA integrity_check and the search index's own check; "" when both
  // pass, else what they said.
  std::string CheckIntegrity();

 private:
  struct Statements;

  void Open(const std::string& path);
  void PrepareWriteStatements();
  void Migrate();
  // The place of the telephone, else of the mobile.
  std::string RegionOf(const CompanyRecord& record);
  // What a read gives before the directory is asked: its numbers understood,
  // its merge keys, and what it indexes as a new company.
  struct PreparedRead;
  // A function of the read alone, so that it may run on another thread.
  static void PrepareRead(const SourceRow& source, PhoneReader& phones, PreparedRead* read);
  AddResult AddSourceInTransaction(const SourceRow& source, const PreparedRead& read);
  std::vector<std::int64_t> TextMatches(const std::string& text, bool count_only,
                                        std::int64_t* count);
  std::vector<std::int64_t> InFirstSeenOrder(std::vector<std::int64_t> ids);

  std::unique_ptr<SqliteDatabase> db_;
  std::unique_ptr<Statements> statements_;
  // Made at the first number read, by company_merge.cc alone: a program that
  // only reads the directory then links no phone library.
  PhoneReader& Phones();
  std::unique_ptr<PhoneReader, void (*)(PhoneReader*)> phones_{nullptr, nullptr};
  // AddToBatch's second thread's own: a reader serves one thread.
  std::unique_ptr<PhoneReader, void (*)(PhoneReader*)> worker_phones_{nullptr, nullptr};

  // The companies holding each gram, kept with the search index: changes
  // are gathered here and written before the transaction commits.
  void FillGramCounts();
  void CountGrams(std::string_view search_text, std::int64_t change);
  // The same for keys of GramKeysOf.
  void CountGramKeys(const std::vector<std::int64_t>& keys, std::int64_t change);
  void FlushGramCounts();
  Int64Map<std::int64_t> gram_changes_;
  // What a transaction holds back until it commits (FlushHeldChanges), or
  // drops when it goes back (DropHeldChanges).
  void FlushHeldChanges();
  void DropHeldChanges();
  // Companies whose indexed text a merge changed, with the text in the index
  // and the text to be, written in id order before the transaction commits:
  // the search index writes out its pending rows whenever a row comes below
  // the last one written, which one merge at a time made every merge a
  // write of its own.
  struct Reindex {
    std::string indexed;
    std::string latest;
  };
  void HoldReindex(std::int64_t company, std::string indexed, std::string latest);
  void FlushReindex();
  std::map<std::int64_t, Reindex> held_reindex_;
  // A batch's new merge keys, each with the first company that holds it,
  // written in key order before the batch commits: written one by one, in no
  // order, they took a sixth of a large import's writing.
  void FlushMergeKeys();
  Int64Map<std::int64_t> batch_merge_keys_;
  std::string set_aside_path_;
  bool in_batch_ = false;
  bool write_statements_ready_ = false;
};

}  // namespace quorvana::directory
