// Adding reads to the directory: the merge of a read into its company.
#include <algorithm>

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
  add(std::string_view("\0", 1));
  add(phone_key);
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return static_cast<std::int64_t>(hash);
}

}  // namespace

PhoneReader& CompanyDirectory::Phones() {
  if (!phones_) phones_ = {new PhoneReader, [](PhoneReader* reader) { delete reader; }};
  return *phones_;
}

std::string CompanyDirectory::RegionOf(const CompanyRecord& record, const PhoneInfo* phone,
                                       const PhoneInfo* mobile) {
  PhoneInfo read;
  if (!record.phone.empty()) {
    if (phone == nullptr) phone = &(read = Phones().Read(record.phone));
    if (!phone->place.empty()) return phone->place;
  }
  if (!record.mobile.empty()) {
    if (mobile == nullptr) mobile = &(read = Phones().Read(record.mobile));
    if (!mobile->place.empty()) return mobile->place;
  }
  return {};
}

std::vector<PhoneInfo> CompanyDirectory::PhonesOf(const CompanyRecord& record) {
  return {Phones().Read(record.phone), Phones().Read(record.mobile), Phones().Read(record.fax)};
}

AddResult CompanyDirectory::AddSource(const SourceRow& source) {
  PrepareWriteStatements();
  if (in_batch_) return AddSourceInTransaction(source);
  SqliteTransaction transaction(*db_);
  try {
    AddResult result = AddSourceInTransaction(source);
    FlushGramCounts();
    transaction.Commit();
    return result;
  } catch (...) {
    gram_changes_.clear();  // they go back with the transaction
    throw;
  }
}

void CompanyDirectory::AddSources(const std::vector<SourceRow>& sources, bool replay) {
  if (sources.empty()) return;
  if (in_batch_) throw Error("directory database: a batch is open");
  PrepareWriteStatements();
  Statements& s = *statements_;
  SqliteTransaction transaction(*db_);
  for (const SourceRow& source : sources) {
    if (replay && !source.contact_address.empty()) {
      s.find_source.BindBytes(1, source.portal)
          .BindBytes(2, source.contact_address)
          .BindBytes(3, source.keyword);
      const bool kept = s.find_source.Step();
      s.find_source.Reset();
      if (kept) continue;
    }
    try {
      AddSourceInTransaction(source);
    } catch (...) {
      gram_changes_.clear();  // they go back with the transaction
      throw;
    }
  }
  FlushGramCounts();
  transaction.Commit();
}

AddResult CompanyDirectory::AddSourceInTransaction(const SourceRow& source) {
  Statements& s = *statements_;
  const CompanyRecord& record = source.record;
  AddResult result;

  // Rule 1: the same portal's same contact page.
  std::int64_t same_source = 0;
  std::int64_t same_source_seen = 0;
  if (!source.contact_address.empty()) {
    s.find_source.BindBytes(1, source.portal)
        .BindBytes(2, source.contact_address)
        .BindBytes(3, source.keyword);
    if (s.find_source.Step()) {
      same_source = s.find_source.Int(0);
      result.company = s.find_source.Int(1);
      same_source_seen = s.find_source.Int(2);
    }
    s.find_source.Reset();
    if (result.company == 0) {
      s.find_page.BindBytes(1, source.portal).BindBytes(2, source.contact_address);
      if (s.find_page.Step()) result.company = s.find_page.Int(0);
      s.find_page.Reset();
    }
  }

  // Rule 2: the same name and a shared number; never for a row without a name.
  // Each number is read once, for the merge and for the region.
  PhoneInfo numbers[3];
  const std::string* texts[3] = {&record.phone, &record.mobile, &record.fax};
  for (int i = 0; i < 3; ++i) {
    if (!texts[i]->empty()) numbers[i] = Phones().Read(*texts[i]);
  }
  const std::string name_key = CompanyNameKey(record.company_name);
  std::vector<std::int64_t> merge_keys;
  if (!name_key.empty()) {
    for (int i = 0; i < 3; ++i) {
      if (texts[i]->empty()) continue;
      const std::string phone_key = PhoneMergeKey(numbers[i], *texts[i]);
      if (phone_key.empty()) continue;
      const std::int64_t key = MergeKey(name_key, phone_key);
      if (std::find(merge_keys.begin(), merge_keys.end(), key) == merge_keys.end()) {
        merge_keys.push_back(key);
      }
    }
  }
  for (std::size_t i = 0; result.company == 0 && i < merge_keys.size(); ++i) {
    s.find_merge_key.BindInt(1, merge_keys[i]);
    if (s.find_merge_key.Step()) result.company = s.find_merge_key.Int(0);
    s.find_merge_key.Reset();
  }

  if (result.company == 0) {
    s.insert_company.BindInt(11, source.seen);
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      s.insert_company.BindBytes(1 + field, record.Field(field));
    }
    s.insert_company.BindBytes(10, RegionOf(record, &numbers[0], &numbers[1]));
    s.insert_company.Run();
    result.company = db_->LastInsertId();
    result.new_company = true;
    const std::string search_text = SearchText(record);
    s.index_company.BindInt(1, result.company).BindBytes(2, search_text);
    s.index_company.Run();
    CountGrams(search_text, 1);
  } else {
    s.read_company.BindInt(1, result.company);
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
    if (merged != old.record) {
      // The read that still shares the company's fields keeps them as read.
      for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
        s.detach_sources.BindBytes(1 + field, old.record.Field(field));
      }
      s.detach_sources.BindInt(10, result.company);
      s.detach_sources.Run();
    }
    for (int field = 0; field < CompanyRecord::kFieldCount; ++field) {
      s.update_company.BindBytes(1 + field, merged.Field(field));
    }
    const bool same_numbers =
        merged.phone == old.record.phone && merged.mobile == old.record.mobile;
    s.update_company.BindBytes(10, same_numbers ? old.region : RegionOf(merged, nullptr, nullptr));
    s.update_company.BindInt(11, std::min(old.first_seen, source.seen));
    s.update_company.BindInt(12, std::max(old.last_seen, source.seen));
    s.update_company.BindInt(13, result.company);
    s.update_company.Run();
    bool search_fields_changed = false;
    for (int field : kSearchFields) {
      if (merged.Field(field) != old.record.Field(field)) search_fields_changed = true;
    }
    if (search_fields_changed) {
      const std::string old_text = SearchText(old.record);
      s.unindex_company.BindInt(1, result.company).BindBytes(2, old_text);
      s.unindex_company.Run();
      CountGrams(old_text, -1);
      const std::string new_text = SearchText(merged);
      s.index_company.BindInt(1, result.company).BindBytes(2, new_text);
      s.index_company.Run();
      CountGrams(new_text, 1);
    }
  }

  if (same_source != 0) {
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

  for (std::int64_t key : merge_keys) {
    s.insert_merge_key.BindInt(1, key).BindInt(2, result.company);
    s.insert_merge_key.Run();
  }
  return result;
}

}  // namespace quorvana::directory
