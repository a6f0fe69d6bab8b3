// The crawl journal: every row of a crawl, as it is appended, with where the
// crawl stands, in a file of the data folder, so that a crash, a power cut or
// a kill loses no row and the crawl can go on where it was.
//
// Format: a plain append-only file, not SQLite. A row is one write() of one
// record; a torn or corrupted tail is found by each record's CRC-32 and
// simply ends the reading, so every earlier record survives whatever byte the
// crash stopped at. That needs no library, no schema, no WAL files beside it,
// and one write() plus one fdatasync() per contact page is all it costs.
//
//   file   := "QVJ1\n" record*
//   record := length (u32 LE, of payload) crc (u32 LE, CRC-32 of payload) payload
//   payload:= kind (1 byte) field*        field := length (u32 LE) bytes
//
// Kinds: 'S' a search started (portal, keyword, pace, first page, page limit,
// origin); 'Q' a result page was read (page, its link queue); 'R' a row (page,
// cursor after it, contact address, nine fields); 'A' the cursor moved on
// without a row (page, cursor); 'X' the first n rows were exported or saved;
// 'E' the search ended. Numbers are decimal text. Texts are GBK.
//
// A job of several searches keeps all of them in one file: 'J' right after
// the head lists the job's searches (portal, keyword, in pairs); each later
// search of the job starts with 'N' (its index in the list) and its own 'S',
// which then keeps the rows of the searches before it. A search of a job
// that ends by itself is followed at once by the next one's 'N' and 'S';
// 'E' ends the job: its last search ended, or Stop. A file without 'J' is
// one search, read as it always was.
//
// CrawlJournal writes; ReadCrawlJournal reads what a journal holds. A
// journal's records always belong to one search: Begin starts the file anew,
// Reopen continues it after a restore. Called from one thread; the fdatasync
// behind Sync runs on a thread of the journal's own, and a failure of it is
// kept until the next Sync, SyncNow or Close throws it: a failed fdatasync
// may have dropped what it was to make durable, and a later one that works
// does not bring that back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "results/company_record.h"

namespace quorvana {

// The search a journal records, as it was started.
struct JournalSearch {
  std::string portal;   // GBK portal name
  std::string keyword;  // GBK
  int pace = 8;
  int first_page = 1;  // the start page of the search
  int page_limit = 0;  // result pages to read from first_page; 0: no limit
  std::string origin;  // who crawled: "window", "demo", "cli"
};

// One search of a job, as 'J' lists it.
struct JournalJobSearch {
  std::string portal;   // GBK portal name
  std::string keyword;  // GBK
  bool operator==(const JournalJobSearch&) const = default;
};

// What a journal holds after a crash, read back.
struct JournalContents {
  bool started = false;   // holds a search
  bool finished = false;  // the search ended by itself or by Stop
  JournalSearch search;
  // Where to go on: result page `page`, entry `cursor` of `queue`.
  // `queue_read` is false while the first result page was never read.
  int page = 1;
  int cursor = 0;
  bool queue_read = false;
  std::vector<std::string> queue;
  std::vector<CompanyRecord> rows;
  std::vector<std::string> row_addresses;  // the contact page of each row
  int saved_rows = 0;                      // rows exported or saved, from the first
  // The search has rows and every one was exported or saved (by "进程" just
  // before a crash, say): nothing would be lost without a restore, but where
  // the crawl stood still is.
  bool rows_saved = false;
  std::uint64_t valid_bytes = 0;  // length of the intact part of the file
  // The job's searches, empty for a single search; `search` is search
  // `job_index` of them, and `rows` holds the rows of the whole job.
  std::vector<JournalJobSearch> job;
  int job_index = 0;
  // For each search of the job begun, the number of rows before its first.
  std::vector<std::size_t> job_first_rows;

  // An interrupted search: it neither ended nor was set aside, so it can go
  // on where it stood, whether or not its rows were all saved.
  bool Restorable() const { return started && !finished; }
};

std::uint32_t Crc32(std::string_view bytes);

// Reads the journal at `path`. A missing or empty file holds nothing; a torn
// or corrupted record ends the reading, and everything before it counts.
// Throws Error only when the file exists and cannot be read.
JournalContents ReadCrawlJournal(const std::string& path);

class CrawlJournal {
 public:
  // The journal's file name in the data folder.
  static constexpr const char* kFileName = "crawl-journal.dat";

  // Makes what was written to `fd` durable; returns 0 or the error number.
  // The default is fdatasync (where the file system has none, EINVAL counts
  // as done); tests put a failing one in.
  using SyncFunction = std::function<int(int fd)>;

  explicit CrawlJournal(std::string path, SyncFunction sync = {});
  ~CrawlJournal();
  CrawlJournal(const CrawlJournal&) = delete;
  CrawlJournal& operator=(const CrawlJournal&) = delete;

  // Starts the file anew for a new search, the first of `job` when it lists
  // more than one. Throws Error.
  void Begin(const JournalSearch& search, const std::vector<JournalJobSearch>& job = {});
  // Search `index` of the job begins, after the one before ended by itself.
  void NextJobSearch(int index, const JournalSearch& search);
  // Continues the journal as read, cutting off a torn tail first. Throws Error.
  void Reopen(const JournalContents& contents);
  // Closes the file, after the last asked-for sync; later records are
  // dropped until Begin or Reopen. Throws Error for a sync that failed since
  // the last Sync or SyncNow (the file is closed all the same).
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Each writes one record with one write(); throw Error when it fails.
  void ResultPageRead(int page, const std::vector<std::string>& queue);
  void RowAppended(int page, int cursor, std::string_view address, const CompanyRecord& record);
  void CursorMoved(int page, int cursor);
  void RowsSaved(int rows);
  void SearchEnded();
  // Makes what was written durable: an fdatasync on the journal's own
  // thread, so the crawl does not wait the disk's milliseconds for it. A
  // failure of an earlier one is thrown here (Error).
  void Sync();
  // The same, waiting for the disk; throws Error for its own failure or for
  // an earlier one not yet thrown.
  void SyncNow();

  const std::string& path() const { return path_; }

 private:
  void Append(char kind, const std::vector<std::string_view>& fields);
  void OpenForAppend(bool truncate_all, std::uint64_t keep_bytes);
  // Closes the file, keeping any sync error for the next Sync, SyncNow or
  // Close. Called with `lock` held on mutex_.
  void CloseFile(std::unique_lock<std::mutex>& lock);
  // Throws the kept sync error, if any, and forgets it. Called with mutex_
  // held.
  void ThrowSyncError();

  void SyncLoop();
  void StopSyncThread();

  std::string path_;
  const SyncFunction sync_;
  int fd_ = -1;
  std::string buffer_;  // reused record buffer

  // The sync thread: fdatasync whenever asked. fd_ changes only with mutex_
  // held, so a sync never runs on a closed or reused descriptor.
  std::thread sync_thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool sync_wanted_ = false;
  bool stopping_ = false;
  bool syncing_ = false;
  // The first sync failure not yet thrown; reopening keeps it.
  int sync_error_ = 0;
};

}  // namespace quorvana
