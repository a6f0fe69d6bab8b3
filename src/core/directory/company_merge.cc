// Adding reads to the directory: the merge of a read into its company.
#include <algorithm>
#include <future>
#include <utility>

#include "directory/company_directory.h"
#include "directory/company_directory_internal.h"
#include "directory/company_name_key.h"
#include "directory/phone_number.h"
#include "directory/sqlite_database.h"
#include "io/error.h"

namespace quorvana::directory {

namespace {

// FNV-1a with a final mix; the stored keys depend on it, so it never changes.
std::int64_t MergeKey(std::string_view name_key, std::string_view phone_key) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  auto add = [&hash](std::string_view bytes) {
    for (unsigned char c : bytes) {
      hash ^= c;
      hash *= 0x100000001b3ULL;
    }
  };
  add(name_key);
  // The zero byte between the two parts keeps the name key and the phone key apart, so ("ab", "c")
  // and ("a", "bc") hash to different keys.
  add(std::string_view("\0", 1));
  add(phone_key);
  // The shift-multiply-shift mix spreads the high bits into the low ones. The cast may give a
  // negative key; keys are compared only for equality.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return static_cast<std::int64_t>(hash);
}

// The place of the telephone, else of the mobile; `numbers` are the two read.
std::string RegionOfNumbers(const CompanyRecord& record, const PhoneInfo numbers[2]) {
  // The telephone's place wins only when it is known. Otherwise a non-empty mobile gives its
  // place, which may itself be "". For example, a telephone with no place and a mobile in Shenzhen
  // gives the mobile's place.
  if (!record.phone.empty() && !numbers[0].place.empty()) return numbers[0].place;
  if (!record.mobile.empty()) return numbers[1].place;
  return {};
}

}  // namespace

// One object may be reused from read to read (AddSources, AddToBatch's blocks), so PrepareRead
// overwrites every member and clears merge_keys before filling it.
struct CompanyDirectory::PreparedRead {
  PhoneInfo numbers[3];  // telephone, mobile, fax
  std::vector<std::int64_t> merge_keys;
  // As a new company's: its region, its indexed text and that text's grams.
  std::string region;
  std::string search_text;
  std::vector<std::int64_t> gram_keys;
};

// Touches only `phones` and `read`, so the worker thread can run it with its own reader. An empty
// number gets a default PhoneInfo without asking the reader.
void CompanyDirectory::PrepareRead(const SourceRow& source, PhoneReader& phones,
                                   PreparedRead* read) {
  const CompanyRecord& record = source.record;
  const std::string* texts[3] = {&record.phone, &record.mobile, &record.fax};
  for (int i = 0; i < 3; ++i) {
    read->numbers[i] = texts[i]->empty() ? PhoneInfo() : phones.Read(*texts[i]);
  }
  // Rule 2's keys: the same name and a shared number; none for a row without a name.
  read->merge_keys.clear();
  const std::string name_key = CompanyNameKey(record.company_name);
  // A name with no key gives no merge keys, so rule 2 never matches such a read.
  if (!name_key.empty()) {
    for (int i = 0; i < 3; ++i) {
      if (texts[i]->empty()) continue;
      const std::string phone_key = PhoneMergeKey(read->numbers[i], *texts[i]);
      // A number PhoneMergeKey cannot key adds no merge key.
      if (phone_key.empty()) continue;
      const std::int64_t key = MergeKey(name_key, phone_key);
      // Duplicate keys are dropped. A telephone and fax with the same number give one key, looked
      // up and written once.
      if (std::find(read->merge_keys.begin(), read->merge_keys.end(), key) ==
          read->merge_keys.end()) {
        read->merge_keys.push_back(key);
      }
    }
  }
  // Worked out for every read, although only a read that starts a company uses them.
  read->region = RegionOfNumbers(record, read->numbers);
  read->search_text = SearchText(record);
  read->gram_keys = GramKeysOf(read->search_text);
}

// Pipelines blocks: block n is written on this thread while block n+1 is prepared on the worker.
// With 10000 reads the blocks are 4096, 4096 and 1808.
std::int64_t CompanyDirectory::AddToBatch(const std::function<bool(SourceRow&)>& next) {
  if (!in_batch_) throw Error("directory database: no batch is open");
  PrepareWriteStatements();
  // Made once and kept for later batches.
  if (!worker_phones_) {
    worker_phones_ = {new PhoneReader, [](PhoneReader* reader) { delete reader; }};
  }
  struct Block {
    std::vector<SourceRow> reads;
    std::vector<PreparedRead> prepared;
  };
  // Large enough that starting a thread is nothing against its work.
  constexpr std::size_t kBlockSize = 4096;
  auto fill = [&next](Block& block) {
    block.reads.clear();
    // `read` is reset to a fresh row after each move. After `next` returns false, the next fill
    // calls it once more, so it must keep returning false.
    for (SourceRow read; block.reads.size() < kBlockSize && next(read); read = SourceRow()) {
      block.reads.push_back(std::move(read));
    }
    // Resizing reuses the earlier PreparedRead objects of this block, which PrepareRead
    // overwrites.
    block.prepared.resize(block.reads.size());
  };
  auto prepare = [](Block& block, PhoneReader& phones) {
    for (std::size_t i = 0; i < block.reads.size(); ++i) {
      PrepareRead(block.reads[i], phones, &block.prepared[i]);
    }
  };
  Block current;
  Block upcoming;
  fill(current);
  // Only the first block is prepared here, with the main reader; the worker prepares each later
  // one.
  prepare(current, Phones());
  std::int64_t new_companies = 0;
  while (!current.reads.empty()) {
    // Filled on this thread before the worker starts, since `next` may be called on this thread
    // alone. The worker then owns `upcoming` until get().
    fill(upcoming);
    // The future waits for the thread when it goes, also when a write throws.
    std::future<void> prepared = std::async(
        std::launch::async,
        [&prepare, &upcoming, phones = worker_phones_.get()] { prepare(upcoming, *phones); });
    for (std::size_t i = 0; i < current.reads.size(); ++i) {
      if (AddSourceInTransaction(current.reads[i], current.prepared[i]).new_company) {
        ++new_companies;
      }
    }
    // Waits for the worker and rethrows anything it threw.
    prepared.get();
    // The prepared block becomes current; the written one's vectors are refilled as the next
    // upcoming.
    std::swap(current, upcoming);
  }
  return new_companies;
}

PhoneReader& CompanyDirectory::Phones() {
  if (!phones_) phones_ = {new PhoneReader, [](PhoneReader* reader) { delete reader; }};
  return *phones_;
}

// The mobile is read only when the telephone gave no place, the only case in which RegionOfNumbers
// looks at it.
std::string CompanyDirectory::RegionOf(const CompanyRecord& record) {
  PhoneInfo numbers[2];
  if (!record.phone.empty()) numbers[0] = Phones().Read(record.phone);
  if (numbers[0].place.empty() && !record.mobile.empty()) numbers[1] = Phones().Read(record.mobile);
  return RegionOfNumbers(record, numbers);
}

std::vector<PhoneInfo> CompanyDirectory::PhonesOf(const CompanyRecord& record) {
  return {Phones().Read(record.phone), Phones().Read(record.mobile), Phones().Read(record.fax)};
}

// Inside a batch the read joins the open transaction and its held changes wait for the batch's
// commit. Outside, it gets a transaction of its own, and they are flushed before the commit.
AddResult CompanyDirectory::AddSource(const SourceRow& source) {
  PrepareWriteStatements();
  PreparedRead read;
  PrepareRead(source, Phones(), &read);
  if (in_batch_) return AddSourceInTransaction(source, read);
  SqliteTransaction transaction(*db_);
  try {
    AddResult result = AddSourceInTransaction(source, read);
    FlushHeldChanges();
    transaction.Commit();
    return result;
  } catch (...) {
    DropHeldChanges();  // they go back with the transaction
    throw;
  }
}

void CompanyDirectory::AddSources(const std::vector<SourceRow>& sources, bool replay) {
  // No transaction for no reads.
  if (sources.empty()) return;
  if (in_batch_) throw Error("directory database: a batch is open");
  PrepareWriteStatements();
  Statements& s = *statements_;
  SqliteTransaction transaction(*db_);
  try {
    PreparedRead read;
    for (const SourceRow& source : sources) {
      // Only a read with a contact address can be found again. One without an address is added
      // even in a replay.
      if (replay && !source.contact_address.empty()) {
        s.find_source.BindBytes(1, source.portal)
            .BindBytes(2, source.contact_address)
            .BindBytes(3, source.keyword);
        const bool kept = s.find_source.Step();
        s.find_source.Reset();
        if (kept) continue;
      }
      // One PreparedRead serves every read of the call.
      PrepareRead(source, Phones(), &read);
      AddSourceInTransaction(source, read);
    }
    FlushHeldChanges();
  } catch (...) {
    DropHeldChanges();  // they go back with the transaction
    throw;
  }
  transaction.Commit();
}

AddResult CompanyDirectory::AddSourceInTransaction(const SourceRow& source,
                                                   const PreparedRead& read) {
  Statements& s = *statements_;
  const CompanyRecord& record = source.record;
  AddResult result;

  // Rule 1: the same portal's same contact page.
  std::int64_t same_source = 0;
  std::int64_t same_source_seen = 0;
  // An imported row has no address and goes straight to rule 2.
  if (!source.contact_address.empty()) {
    s.find_source.BindBytes(1, source.portal)
        .BindBytes(2, source.contact_address)
        .BindBytes(3, source.keyword);
    // An exact source match (same keyword too) is updated at the end rather than inserted.
    if (s.find_source.Step()) {
      same_source = s.find_source.Int(0);
      result.company = s.find_source.Int(1);
      same_source_seen = s.find_source.Int(2);
    }
    s.find_source.Reset();
    // The same page under another keyword joins that page's company as a new source.
    if (result.company == 0) {
      s.find_page.BindBytes(1, source.portal).BindBytes(2, source.contact_address);
      if (s.find_page.Step()) result.company = s.find_page.Int(0);
      s.find_page.Reset();
    }
  }

  // Rule 2: the same name and a shared number.
  const std::vector<std::int64_t>& merge_keys = read.merge_keys;
  // The loop stops at the first key that finds a company. A key held by the batch wins when its
  // company is older: the table gives 42 and the batch holds 17, so 17.
  for (std::size_t i = 0; result.company == 0 && i < merge_keys.size(); ++i) {
    s.find_merge_key.BindInt(1, merge_keys[i]);
    if (s.find_merge_key.Step()) result.company = s.find_merge_key.Int(0);
    s.find_merge_key.Reset();
    // The first company of the key, as the table would give it with the batch's keys in.
    if (const std::int64_t* held = batch_merge_keys_.Find(merge_keys[i])) {
      if (result.company == 0 || *held < result.company) result.company = *held;
    }
  }

  // A new company takes all nine fields and the prepared region. It is indexed with the prepared
  // search text, and each of its grams counts one more company.
  if (result.company == 0) {
    s.insert_company.BindInt(11, source.seen);
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      s.insert_company.BindBytes(1 + field, record.Field(field));
    }
    s.insert_company.BindBytes(10, read.region);
    s.insert_company.Run();
    result.company = db_->LastInsertId();
    result.new_company = true;
    s.index_company.BindInt(1, result.company).BindBytes(2, read.search_text);
    s.index_company.Run();
    CountGramKeys(read.gram_keys, 1);
  } else {
    s.read_company.BindInt(1, result.company);
    // A source pointing at no company throws; the caller's transaction then goes back.
    if (!s.read_company.Step()) {
      s.read_company.Reset();
      throw Error("directory database: a source names a company that is missing");
    }
    const DirectoryCompany old = CompanyFromRow(s.read_company);
    s.read_company.Reset();
    // The newest non-empty value of each field; an older read (a replay)
    // only fills what is empty.
    const bool newest = source.seen >= old.last_seen;
    CompanyRecord merged = old.record;
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      const std::string& value = record.Field(field);
      if (!value.empty() && (newest || merged.Field(field).empty())) merged.Field(field) = value;
    }
    // A source read as the company keeps no fields of its own. Before the company's fields change,
    // the old ones are copied into it, so it keeps what was read.
    if (merged != old.record) {
      // The read that still shares the company's fields keeps them as read.
      std::vector<std::int64_t> shared;
      s.shared_sources.BindInt(1, result.company);
      while (s.shared_sources.Step()) shared.push_back(s.shared_sources.Int(0));
      s.shared_sources.Reset();
      for (std::int64_t id : shared) {
        for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
          s.detach_source.BindBytes(1 + field, old.record.Field(field));
        }
        s.detach_source.BindInt(10, id);
        s.detach_source.Run();
      }
    }
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      s.update_company.BindBytes(1 + field, merged.Field(field));
    }
    // The phone reader is asked only when the telephone or mobile changed.
    const bool same_numbers =
        merged.phone == old.record.phone && merged.mobile == old.record.mobile;
    s.update_company.BindBytes(10, same_numbers ? old.region : RegionOf(merged));
    // An older replay widens the seen range without moving last_seen back.
    s.update_company.BindInt(11, std::min(old.first_seen, source.seen));
    s.update_company.BindInt(12, std::max(old.last_seen, source.seen));
    s.update_company.BindInt(13, result.company);
    s.update_company.Run();
    bool search_fields_changed = false;
    for (int field : kSearchFields) {
      if (merged.Field(field) != old.record.Field(field)) search_fields_changed = true;
    }
    // The old text's grams lose a company and the new text's gain one. The index row is rewritten
    // later, in id order, by FlushReindex.
    if (search_fields_changed) {
      std::string old_text = SearchText(old.record);
      std::string new_text = SearchText(merged);
      CountGrams(old_text, -1);
      CountGrams(new_text, 1);
      HoldReindex(result.company, std::move(old_text), std::move(new_text));
    }
  }

  if (same_source != 0) {
    // An older read of the same source leaves the source as it is, though it may still have filled
    // the company's empty fields.
    if (source.seen >= same_source_seen) {
      s.update_source.BindInt(1, source.seen);
      for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
        s.update_source.BindBytes(2 + field, record.Field(field));
      }
      s.update_source.BindInt(11, same_source);
      s.update_source.Run();
    }
  } else {
    s.insert_source.BindInt(1, result.company)
        .BindBytes(2, source.portal)
        .BindBytes(3, source.keyword)
        .BindBytes(4, source.contact_address)
        .BindInt(5, source.seen);
    // A company's first read is the company: its fields stay there alone.
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      if (result.new_company) {
        s.insert_source.BindNull(6 + field);
      } else {
        s.insert_source.BindBytes(6 + field, record.Field(field));
      }
    }
    s.insert_source.BindInt(15, result.new_company ? 1 : 0);
    s.insert_source.Run();
  }

  // In a batch each key keeps the smallest company id seen and is written at FlushMergeKeys.
  // Outside one it is written at once.
  for (std::int64_t key : merge_keys) {
    if (in_batch_) {
      std::int64_t& held = batch_merge_keys_.At(key);
      if (held == 0 || result.company < held) held = result.company;
      continue;
    }
    s.insert_merge_key.BindInt(1, key).BindInt(2, result.company);
    s.insert_merge_key.Run();
  }
  // Held keys cost memory; the batch's are written in turn.
  constexpr std::size_t kMostMergeKeysHeld = 1 << 20;
  // Past 1048576 held keys they are written out, which empties the map.
  if (batch_merge_keys_.size() > kMostMergeKeysHeld) FlushMergeKeys();
  return result;
}

}  // namespace quorvana::directory
