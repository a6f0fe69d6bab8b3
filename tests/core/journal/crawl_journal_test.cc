#include "journal/crawl_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "io/error.h"
#include "journal/known_companies.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;
using testing::TempDir;

CompanyRecord Row(int n) {
  CompanyRecord r;
  r.company_name = "深圳机械公司"_gbk + std::to_string(n);
  r.phone = "0755-" + std::to_string(n);
  r.address = "a;b|c\r\nd";  // separators and line ends are kept as read
  return r;
}

JournalSearch Search() { return {"阿里巴巴"_gbk, "深圳 机械"_gbk, 5, 3, 2, "cli"}; }

// A journal of a crawl on page 3: its queue, two rows, a page without a row,
// then a third row as the last record.
std::string WriteSample(const TempDir& dir, std::size_t* last_record_start) {
  const std::string path = dir.File(CrawlJournal::kFileName);
  CrawlJournal journal(path);
  journal.Begin(Search());
  journal.ResultPageRead(3, {"http://a/1", "http://a/2", "http://a/3", "http://a/4"});
  journal.RowAppended(3, 1, "http://a/1", Row(1));
  journal.RowAppended(3, 2, "http://a/2", Row(2));
  journal.CursorMoved(3, 3);
  journal.Sync();
  *last_record_start = std::filesystem::file_size(path);
  journal.RowAppended(3, 4, "http://a/4", Row(3));
  return path;
}

TEST(CrawlJournalTest, ReadsBackSearchRowsAndPosition) {
  TempDir dir;
  std::size_t unused = 0;
  const JournalContents c = ReadCrawlJournal(WriteSample(dir, &unused));
  ASSERT_TRUE(c.started);
  EXPECT_FALSE(c.finished);
  EXPECT_EQ(c.search.portal, "阿里巴巴"_gbk);
  EXPECT_EQ(c.search.keyword, "深圳 机械"_gbk);
  EXPECT_EQ(c.search.pace, 5);
  EXPECT_EQ(c.search.first_page, 3);
  EXPECT_EQ(c.search.page_limit, 2);
  EXPECT_EQ(c.page, 3);
  EXPECT_EQ(c.cursor, 4);
  EXPECT_TRUE(c.queue_read);
  EXPECT_EQ(c.queue.size(), 4u);
  ASSERT_EQ(c.rows.size(), 3u);
  EXPECT_EQ(c.rows[2], Row(3));
  EXPECT_EQ(c.row_addresses[2], "http://a/4");
  EXPECT_TRUE(c.Restorable());
}

// Whatever byte of the last record a crash stops at, or garbles, every
// record before it is read, and a reopened journal appends after them.
TEST(CrawlJournalTest, TornOrCorruptLastRecordKeepsEveryEarlierRecord) {
  TempDir dir;
  std::size_t start = 0;
  const std::string path = WriteSample(dir, &start);
  std::string whole;
  {
    std::ifstream in(path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (std::size_t at = start; at < whole.size(); ++at) {
    for (bool corrupt : {false, true}) {
      std::string bytes = corrupt ? whole : whole.substr(0, at);
      if (corrupt) bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
      dir.Write(CrawlJournal::kFileName, bytes);
      JournalContents c = ReadCrawlJournal(path);
      SCOPED_TRACE(std::to_string(at) + (corrupt ? " corrupt" : " torn"));
      ASSERT_EQ(c.rows.size(), 2u);
      EXPECT_EQ(c.rows[1], Row(2));
      EXPECT_EQ(c.cursor, 3);
      EXPECT_EQ(c.valid_bytes, start);

      CrawlJournal reopened(path);
      reopened.Reopen(c);
      reopened.RowAppended(3, 4, "http://a/4", Row(4));
      reopened.Close();
      c = ReadCrawlJournal(path);
      ASSERT_EQ(c.rows.size(), 3u);
      EXPECT_EQ(c.rows[2], Row(4));
    }
  }
}

TEST(CrawlJournalTest, WhatLeavesNothingToRestore) {
  TempDir dir;
  const std::string path = dir.File(CrawlJournal::kFileName);
  EXPECT_FALSE(ReadCrawlJournal(path).started);  // no file
  dir.Write(CrawlJournal::kFileName, "QVJ");     // torn header
  EXPECT_FALSE(ReadCrawlJournal(path).Restorable());

  CrawlJournal journal(path);
  journal.Begin(Search());
  JournalContents c = ReadCrawlJournal(path);
  EXPECT_TRUE(c.Restorable());  // no row yet, but a crawl to go on with
  EXPECT_FALSE(c.rows_saved);
  journal.RowAppended(3, 1, "http://a/1", Row(1));
  journal.RowsSaved(1);
  // Every row exported: still where the crawl stood, to go on from.
  c = ReadCrawlJournal(path);
  EXPECT_TRUE(c.Restorable());
  EXPECT_TRUE(c.rows_saved);
  EXPECT_EQ(c.cursor, 1);
  journal.RowAppended(3, 2, "http://a/2", Row(2));
  c = ReadCrawlJournal(path);
  EXPECT_TRUE(c.Restorable());
  EXPECT_FALSE(c.rows_saved);
  journal.RowsSaved(2);
  journal.SearchEnded();
  EXPECT_FALSE(ReadCrawlJournal(path).Restorable());  // ended: nothing to go on with
  journal.Begin(Search());                            // a new search starts the file anew
  EXPECT_TRUE(ReadCrawlJournal(path).rows.empty());
}

// How long a test waits for the journal's thread at most: generous, since
// a loaded machine may not run that thread for a while.
constexpr std::chrono::seconds kThreadWait{60};

// A sync function that fails with EIO from the moment it is told to, and
// counts its calls.
struct FailingSync {
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> failing = std::make_shared<std::atomic<bool>>(false);
  // While set, a sync waits before it answers: a test can then finish its
  // call before the journal's thread has the answer.
  std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);

  CrawlJournal::SyncFunction Function() const {
    return [calls = calls, failing = failing, held = held](int) {
      while (held->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const int error = failing->load() ? EIO : 0;
      ++*calls;  // after reading `failing`, so a test that saw the count may change it
      return error;
    };
  }
  // Waits until the journal's own thread has run sync number `n`; false
  // when it did not within kThreadWait.
  bool AwaitCall(int n) const {
    const auto deadline = std::chrono::steady_clock::now() + kThreadWait;
    while (calls->load() < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

// A background sync that failed is thrown by whichever of Sync, SyncNow and
// Close comes next, once; reopening the file in between does not lose it.
TEST(CrawlJournalTest, BackgroundSyncFailureIsThrownByTheNextCall) {
  enum class Next { kSync, kSyncNow, kClose, kReopenThenSync };
  for (Next next : {Next::kSync, Next::kSyncNow, Next::kClose, Next::kReopenThenSync}) {
    SCOPED_TRACE(static_cast<int>(next));
    TempDir dir;
    const std::string path = dir.File(CrawlJournal::kFileName);
    FailingSync sync;
    CrawlJournal journal(path, sync.Function());
    journal.Begin(Search());  // sync 1, at once
    journal.RowAppended(3, 1, "http://a/1", Row(1));
    sync.failing->store(true);
    sync.held->store(true);
    journal.Sync();  // sync 2, on the journal's thread, answered after this call
    sync.held->store(false);
    ASSERT_TRUE(sync.AwaitCall(2));
    // Later syncs succeed, as they may after a failure that dropped data.
    sync.failing->store(false);

    auto call = [&] {
      switch (next) {
        case Next::kSync:
          // Sync does not wait for the disk: the failure is thrown by the
          // first Sync after the journal's thread has come back from it.
          for (const auto deadline = std::chrono::steady_clock::now() + kThreadWait;
               std::chrono::steady_clock::now() < deadline;) {
            journal.Sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          break;
        case Next::kSyncNow:
          journal.SyncNow();
          break;
        case Next::kClose:
          journal.Close();
          break;
        case Next::kReopenThenSync:
          journal.Reopen(ReadCrawlJournal(path));
          journal.Sync();
          break;
      }
    };
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), IoErrorMessage(EIO));
    }
    // Told once; the journal goes on.
    if (next == Next::kClose) journal.Reopen(ReadCrawlJournal(path));
    EXPECT_NO_THROW(journal.SyncNow());
    EXPECT_NO_THROW(journal.Close());
    EXPECT_EQ(ReadCrawlJournal(path).rows.size(), 1u);
  }
}

// The sync of SyncNow, of Close (the last one asked for) and of Begin fail
// at once, in the call itself.
TEST(CrawlJournalTest, FailingSyncNowAndCloseThrow) {
  TempDir dir;
  FailingSync sync;
  CrawlJournal journal(dir.File(CrawlJournal::kFileName), sync.Function());
  sync.failing->store(true);
  EXPECT_THROW(journal.Begin(Search()), Error);
  journal.RowAppended(3, 1, "http://a/1", Row(1));
  EXPECT_THROW(journal.SyncNow(), Error);
  EXPECT_THROW(journal.SearchEnded(), Error);
  // Close syncs what Sync asked for even when the journal's thread has not
  // come to it; exactly one of the two throws the failure.
  int thrown = 0;
  try {
    journal.Sync();
  } catch (const Error&) {
    ++thrown;
  }
  try {
    journal.Close();
  } catch (const Error&) {
    ++thrown;
  }
  EXPECT_EQ(thrown, 1);
  EXPECT_FALSE(journal.IsOpen());
}

// A job keeps its searches in one file: each later search keeps the rows of
// the ones before; cut between a search's 'N' and its 'S', it stands before
// that search's first page; 'E' ends the whole job.
TEST(CrawlJournalTest, JobReadsBackAtEveryRecordEnd) {
  TempDir dir;
  const std::string path = dir.File(CrawlJournal::kFileName);
  const std::vector<JournalJobSearch> job = {{"阿里巴巴"_gbk, "深圳 机械"_gbk},
                                             {"慧聪中国"_gbk, "深圳 机械"_gbk}};
  const JournalSearch second{"慧聪中国"_gbk, "深圳 机械"_gbk, 5, 1, 2, "cli"};
  std::vector<std::uintmax_t> ends;
  {
    CrawlJournal journal(path);
    journal.Begin(Search(), job);
    ends.push_back(std::filesystem::file_size(path));
    journal.ResultPageRead(3, {"http://a/1"});
    journal.RowAppended(3, 1, "http://a/1", Row(1));
    journal.SyncNow();
    ends.push_back(std::filesystem::file_size(path));
    journal.NextJobSearch(1, second);
    journal.ResultPageRead(1, {"http://b/1", "http://b/2"});
    journal.RowAppended(1, 1, "http://b/1", Row(2));
    journal.SyncNow();
    ends.push_back(std::filesystem::file_size(path));
    journal.SearchEnded();
    journal.SyncNow();
    ends.push_back(std::filesystem::file_size(path));
  }
  std::string all;
  {
    std::ifstream in(path, std::ios::binary);
    all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t n_record = 8 + 1 + 4 + 1;  // head, kind, one field "1"
  struct Case {
    std::size_t cut;
    int job_index;
    int page;
    bool queue_read;
    std::size_t rows;
    bool restorable;
  };
  const Case cases[] = {
      {ends[0], 0, 3, false, 0, true},
      {ends[1], 0, 3, true, 1, true},
      {ends[1] + n_record, 1, 1, false, 1, true},
      {ends[2], 1, 1, true, 2, true},
      {ends[3], 1, 1, true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << all.substr(0, c.cut);
    }
    const JournalContents read = ReadCrawlJournal(path);
    EXPECT_EQ(read.valid_bytes, c.cut);
    EXPECT_EQ(read.job, job);
    EXPECT_EQ(read.job_index, c.job_index);
    // The second search began after the first one's row.
    const std::vector<std::size_t> first_rows =
        c.job_index == 0 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, 1};
    EXPECT_EQ(read.job_first_rows, first_rows);
    EXPECT_EQ(read.search.portal, job[c.job_index].portal);
    EXPECT_EQ(read.page, c.page);
    EXPECT_EQ(read.queue_read, c.queue_read);
    ASSERT_EQ(read.rows.size(), c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(read.rows[0].company_name, Row(1).company_name);
    }
    EXPECT_EQ(read.Restorable(), c.restorable);
  }
}

// A single search writes no job record: its file stays as it always was.
TEST(CrawlJournalTest, OneSearchJobWritesNoJobRecord) {
  TempDir dir;
  const std::string a = dir.File("a.dat");
  const std::string b = dir.File("b.dat");
  {
    CrawlJournal plain(a);
    plain.Begin(Search());
    CrawlJournal one(b);
    one.Begin(Search(), {{Search().portal, Search().keyword}});
  }
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in_a), {}),
            std::string(std::istreambuf_iterator<char>(in_b), {}));
  EXPECT_TRUE(ReadCrawlJournal(b).job.empty());
}

TEST(KnownCompaniesTest, PerPortalAndSurvivesATornLine) {
  TempDir dir;
  const std::string path = dir.File(KnownCompanies::kFileName);
  {
    KnownCompanies known(path);
    known.Load();
    known.Add("阿里巴巴"_gbk, "http://a/1");
    known.Add("阿里巴巴"_gbk, "http://a/1");  // once
    known.Add("慧聪中国"_gbk, "http://b/1");
    EXPECT_EQ(known.size(), 2u);
  }
  dir.Write(KnownCompanies::kFileName,
            dir.Read(KnownCompanies::kFileName) + "阿里巴巴\thttp://a/9"_gbk);  // cut short
  KnownCompanies known(path);
  known.Load();
  EXPECT_TRUE(known.Contains("阿里巴巴"_gbk, "http://a/1"));
  EXPECT_FALSE(known.Contains("慧聪中国"_gbk, "http://a/1"));
  EXPECT_TRUE(known.Contains("慧聪中国"_gbk, "http://b/1"));
  EXPECT_FALSE(known.Contains("阿里巴巴"_gbk, "http://a/9"));
}

}  // namespace
}  // namespace quorvana
