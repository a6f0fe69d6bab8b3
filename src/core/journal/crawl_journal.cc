/*
 * Writes and reads the crawl journal. CrawlJournal frames each event as a record (length, CRC,
 * then a kind byte and length-prefixed fields) and appends it with write(). Durability comes from
 * fdatasync, either at once in SyncNow or on a thread started by the first Sync. mutex_ guards
 * fd_, the sync flags and the first unthrown sync error. ReadCrawlJournal replays records through
 * Apply in file order and stops at the first bad length, CRC, split or out-of-place kind. Its
 * valid_bytes lets Reopen cut the file there before appending.
 */
#include "journal/crawl_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "io/crash_point.h"
#include "io/error.h"

namespace quorvana {

namespace {

constexpr std::string_view kMagic = "QVJ1\n";
// These are the bytes before each payload: its length, then its CRC, each four bytes
// little-endian.
constexpr std::size_t kRecordHead = 8;  // length, crc
// No record of a crawl comes near this; a larger length is a corrupted head.
constexpr std::uint32_t kMaxPayload = 64u << 20;

// The table is built at compile time, with entry i being byte i after eight shift-and-xor steps,
// so Crc32 needs one lookup per byte.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

// The whole text must be a number: "12" gives 12, while "12x", "" or an out-of-range value give
// `fallback`.
int ToInt(std::string_view text, int fallback) {
  int value = fallback;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Splits a payload into its fields; false when the lengths do not add up.
bool SplitFields(std::string_view payload, std::vector<std::string_view>& fields) {
  fields.clear();
  // Starting at 1 skips the kind byte. Example: 'A', length 1, "3", length 1, "0" splits into "3"
  // and "0".
  std::size_t at = 1;
  while (at < payload.size()) {
    if (payload.size() - at < 4) return false;
    const std::uint32_t length = GetU32(payload, at);
    at += 4;
    if (payload.size() - at < length) return false;
    fields.push_back(payload.substr(at, length));
    at += length;
  }
  return true;
}

// Applies one intact record; false for a record that makes no sense here,
// which ends the reading like a torn one.
bool Apply(char kind, const std::vector<std::string_view>& f, JournalContents& c) {
  auto num = [&f](std::size_t i, int fallback) { return ToInt(f[i], fallback); };
  switch (kind) {
    case 'S': {
      if (f.size() < 6) return false;
      // Within a job, the rows of its earlier searches stay.
      JournalContents fresh;
      // Only a job carries its rows, job state and saved count into the new search. A lone search
      // starts from empty contents, which also clears finished.
      if (!c.job.empty()) {
        fresh.job = std::move(c.job);
        fresh.job_index = c.job_index;
        fresh.job_first_rows = std::move(c.job_first_rows);
        fresh.rows = std::move(c.rows);
        fresh.row_addresses = std::move(c.row_addresses);
        fresh.saved_rows = c.saved_rows;
      }
      c = std::move(fresh);
      c.started = true;
      // Missing or unreadable numbers fall back to the JournalSearch defaults: pace 8, first page
      // 1, no page limit.
      c.search = {std::string(f[0]), std::string(f[1]), num(2, 8),
                  num(3, 1),         num(4, 0),         std::string(f[5])};
      c.page = c.search.first_page;
      return true;
    }
    case 'J':
      // 'J' is allowed once, before any 'S', with portal and keyword in pairs. The first search's
      // rows begin at row 0.
      if (c.started || !c.job.empty() || f.size() < 2 || f.size() % 2 != 0) return false;
      for (std::size_t i = 0; i < f.size(); i += 2) {
        c.job.push_back({std::string(f[i]), std::string(f[i + 1])});
      }
      c.job_first_rows = {0};
      return true;
    case 'N': {
      if (!c.started || c.finished || f.size() != 1) return false;
      const int index = num(0, -1);
      // Searches must come in order: with job_index 0, only "1" is accepted, and never an index
      // past the list.
      if (index != c.job_index + 1 || index >= static_cast<int>(c.job.size())) return false;
      // Until its 'S' is read, the search stands before its first page.
      c.job_index = index;
      c.job_first_rows.push_back(c.rows.size());
      c.search.portal = c.job[index].portal;
      c.search.keyword = c.job[index].keyword;
      c.search.first_page = 1;
      c.page = 1;
      c.cursor = 0;
      c.queue_read = false;
      c.queue.clear();
      return true;
    }
    case 'Q':
      if (!c.started || f.empty()) return false;
      c.page = num(0, c.page);
      c.cursor = 0;
      c.queue_read = true;
      // The first field is the page and the rest is its link queue, which is read again from entry
      // 0.
      c.queue.assign(f.begin() + 1, f.end());
      return true;
    case 'R': {
      if (!c.started || f.size() != 3 + CompanyRecord::kFieldCount) return false;
      c.page = num(0, c.page);
      c.cursor = num(1, c.cursor);
      c.row_addresses.emplace_back(f[2]);
      CompanyRecord record;
      for (int i = 0; i < CompanyRecord::kFieldCount; ++i) record.Field(i) = f[3 + i];
      c.rows.push_back(std::move(record));
      return true;
    }
    case 'A':
      if (!c.started || f.size() != 2) return false;
      c.page = num(0, c.page);
      c.cursor = num(1, c.cursor);
      return true;
    case 'X':
      if (!c.started || f.size() != 1) return false;
      c.saved_rows = num(0, c.saved_rows);
      return true;
    case 'E':
      if (!c.started) return false;
      c.finished = true;
      return true;
    default:
      return false;
  }
}

int DataSync(int fd) {
  // A file (or file system) that cannot be synced says EINVAL: nothing more
  // can be done for it, and nothing is lost by that.
  return ::fdatasync(fd) != 0 && errno != EINVAL ? errno : 0;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

JournalContents ReadCrawlJournal(const std::string& path) {
  JournalContents contents;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A journal that does not exist reads as empty contents; any other open failure throws.
    if (errno == ENOENT) return contents;
    ThrowIoError(errno);
  }
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Without the head, valid_bytes stays 0, and Reopen then starts the file anew.
  if (!std::string_view(data).starts_with(kMagic)) return contents;
  std::size_t at = kMagic.size();
  contents.valid_bytes = at;
  std::vector<std::string_view> fields;
  const std::string_view all(data);
  // A record is applied in full before valid_bytes moves past it, so valid_bytes always ends on a
  // record boundary.
  while (data.size() - at >= kRecordHead) {
    const std::uint32_t length = GetU32(all, at);
    const std::uint32_t crc = GetU32(all, at + 4);
    // A payload always holds its kind byte, so length 0 is corrupt, and the length check keeps
    // substr within the data.
    if (length == 0 || length > kMaxPayload || data.size() - at - kRecordHead < length) break;
    const std::string_view payload = all.substr(at + kRecordHead, length);
    if (Crc32(payload) != crc || !SplitFields(payload, fields)) break;
    if (!Apply(payload[0], fields, contents)) break;
    at += kRecordHead + length;
    contents.valid_bytes = at;
  }
  // Example: 5 rows with an 'X' of 5 gives true, while no rows gives false whatever was saved.
  contents.rows_saved =
      !contents.rows.empty() && contents.saved_rows >= static_cast<int>(contents.rows.size());
  return contents;
}

CrawlJournal::CrawlJournal(std::string path, SyncFunction sync)
    : path_(std::move(path)), sync_(sync ? std::move(sync) : SyncFunction(DataSync)) {}

CrawlJournal::~CrawlJournal() {
  try {
    Close();
  } catch (const std::exception&) {
    // Nobody is left to tell; an owner that can show the failure closes the
    // journal itself first.
  }
  // Close has already waited for any sync under way, and the thread is stopped only after that.
  StopSyncThread();
}

void CrawlJournal::StopSyncThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (sync_thread_.joinable()) sync_thread_.join();
}

void CrawlJournal::CloseFile(std::unique_lock<std::mutex>& lock) {
  // Waits out a sync on the journal's thread so the descriptor is not closed under it. A sync
  // still wanted runs here, before the close.
  wake_.wait(lock, [this] { return !syncing_; });
  if (fd_ >= 0) {
    if (sync_wanted_) {  // the last asked-for sync, at once
      const int error = sync_(fd_);
      if (sync_error_ == 0) sync_error_ = error;
    }
    ::close(fd_);
  }
  fd_ = -1;
  sync_wanted_ = false;
}

void CrawlJournal::ThrowSyncError() {
  if (const int error = std::exchange(sync_error_, 0); error != 0) ThrowIoError(error);
}

void CrawlJournal::Close() {
  std::unique_lock lock(mutex_);
  CloseFile(lock);
  ThrowSyncError();
}

void CrawlJournal::SyncLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return sync_wanted_ || stopping_; });
    if (stopping_) return;
    // The flag is cleared before the sync, so a Sync asked for during it sets the flag again and
    // gets one more pass.
    sync_wanted_ = false;
    if (fd_ < 0) continue;
    // Unlocked while the disk works, so that asking for the next sync never
    // waits for this one; Close waits instead.
    const int fd = fd_;
    syncing_ = true;
    lock.unlock();
    const int error = sync_(fd);
    lock.lock();
    syncing_ = false;
    if (sync_error_ == 0) sync_error_ = error;
    wake_.notify_all();
  }
}

void CrawlJournal::OpenForAppend(bool truncate_all, std::uint64_t keep_bytes) {
  {
    std::unique_lock lock(mutex_);
    CloseFile(lock);
  }
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate_all ? O_TRUNC : 0);
  int fd = ::open(path_.c_str(), flags, 0644);
  if (fd < 0) ThrowIoError(errno);
  // A new journal is truncated and gets its head. A reopened one is cut back to valid_bytes: with
  // 1000 valid bytes in a 1013-byte file, the last 13 are dropped.
  if (truncate_all) {
    if (::write(fd, kMagic.data(), kMagic.size()) != static_cast<ssize_t>(kMagic.size())) {
      const int err = errno;
      ::close(fd);
      ThrowIoError(err);
    }
  } else if (::ftruncate(fd, static_cast<off_t>(keep_bytes)) != 0) {
    // A torn tail left in place would hide every record written after it.
    const int err = errno;
    ::close(fd);
    ThrowIoError(err);
  }
  // The file is opened without O_APPEND, so without this seek the offset would start at 0 and the
  // first record would overwrite the head.
  if (::lseek(fd, 0, SEEK_END) < 0) {
    const int err = errno;
    ::close(fd);
    ThrowIoError(err);
  }
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !syncing_; });
  // A sync error of the file before stays kept: what it failed to make
  // durable may be what this file goes on from.
  fd_ = fd;
}

void CrawlJournal::Begin(const JournalSearch& search, const std::vector<JournalJobSearch>& job) {
  OpenForAppend(true, 0);
  // A single search writes no 'J', so the file reads as a lone search.
  if (job.size() > 1) {
    std::vector<std::string_view> fields;
    fields.reserve(job.size() * 2);
    for (const JournalJobSearch& entry : job) {
      fields.push_back(entry.portal);
      fields.push_back(entry.keyword);
    }
    Append('J', fields);
  }
  const std::string pace = std::to_string(search.pace);
  const std::string first = std::to_string(search.first_page);
  const std::string limit = std::to_string(search.page_limit);
  Append('S', {search.portal, search.keyword, pace, first, limit, search.origin});
  // Waits for the disk, so the new file's head, 'J' and 'S' are durable before the crawl goes on.
  SyncNow();
}

void CrawlJournal::Reopen(const JournalContents& contents) {
  // valid_bytes is 0 when the head was missing, and the file is then started again with only its
  // head.
  if (contents.valid_bytes < kMagic.size()) {
    OpenForAppend(true, 0);
  } else {
    OpenForAppend(false, contents.valid_bytes);
  }
}

void CrawlJournal::ResultPageRead(int page, const std::vector<std::string>& queue) {
  const std::string page_text = std::to_string(page);
  std::vector<std::string_view> fields{page_text};
  fields.insert(fields.end(), queue.begin(), queue.end());
  Append('Q', fields);
}

void CrawlJournal::RowAppended(int page, int cursor, std::string_view address,
                               const CompanyRecord& record) {
  const std::string page_text = std::to_string(page);
  const std::string cursor_text = std::to_string(cursor);
  std::vector<std::string_view> fields{page_text, cursor_text, address};
  for (int i = 0; i < CompanyRecord::kFieldCount; ++i) fields.push_back(record.Field(i));
  Append('R', fields);
}

void CrawlJournal::CursorMoved(int page, int cursor) {
  const std::string page_text = std::to_string(page);
  const std::string cursor_text = std::to_string(cursor);
  Append('A', {page_text, cursor_text});
}

void CrawlJournal::RowsSaved(int rows) {
  const std::string rows_text = std::to_string(rows);
  Append('X', {rows_text});
  // This only asks for a sync on the journal's thread. A failure surfaces at a later Sync, SyncNow
  // or Close.
  Sync();
}

void CrawlJournal::NextJobSearch(int index, const JournalSearch& search) {
  // 'N' must come before 'S': the reader accepts 'N' only while the current search runs, and 'S'
  // then keeps the job's rows.
  Append('N', {std::to_string(index)});
  const std::string pace = std::to_string(search.pace);
  const std::string first = std::to_string(search.first_page);
  const std::string limit = std::to_string(search.page_limit);
  Append('S', {search.portal, search.keyword, pace, first, limit, search.origin});
  SyncNow();
}

void CrawlJournal::SearchEnded() {
  Append('E', {});
  SyncNow();
}

void CrawlJournal::Sync() {
  {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) {
      sync_wanted_ = true;
      if (!sync_thread_.joinable()) sync_thread_ = std::thread([this] { SyncLoop(); });
    }
  }
  wake_.notify_all();
  std::lock_guard lock(mutex_);
  // Throws only an earlier failure; this sync's result is not waited for.
  ThrowSyncError();
}

void CrawlJournal::SyncNow() {
  std::unique_lock lock(mutex_);
  // A sync under way on the journal's thread may be failing: its error is
  // this call's to throw.
  wake_.wait(lock, [this] { return !syncing_; });
  if (fd_ >= 0) {
    // The pending request is cleared because this sync, run on the caller's thread, covers
    // everything written so far.
    sync_wanted_ = false;  // this one covers what was asked for
    const int error = sync_(fd_);
    if (sync_error_ == 0) sync_error_ = error;
  }
  ThrowSyncError();
}

void CrawlJournal::Append(char kind, const std::vector<std::string_view>& fields) {
  // A closed journal drops the record without error.
  if (fd_ < 0) return;
  // The head bytes are reserved first and filled in once the payload is known. Example:
  // CursorMoved(2, 5) gives an 11-byte payload ('A', a 4-byte length, "2", a 4-byte length, "5")
  // and a 19-byte record.
  buffer_.assign(kRecordHead, '\0');
  buffer_.push_back(kind);
  for (std::string_view field : fields) {
    PutU32(buffer_, static_cast<std::uint32_t>(field.size()));
    buffer_.append(field);
  }
  const std::string_view payload = std::string_view(buffer_).substr(kRecordHead);
  std::string head;
  PutU32(head, static_cast<std::uint32_t>(payload.size()));
  PutU32(head, Crc32(payload));
  buffer_.replace(0, kRecordHead, head);
  // One write() per record: a crash tears at most this record.
  QUORVANA_TORN_WRITE_POINT(fd_, buffer_.data(), buffer_.size());
  std::size_t done = 0;
  // write() may write less than asked or be interrupted, so the loop retries until every byte is
  // out.
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  QUORVANA_CRASH_POINT(kJournalWritten);
}

}  // namespace quorvana
