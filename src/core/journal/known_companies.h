// Known companies: the contact-page addresses, per portal, of every contact
// page that gave a row in an earlier crawl, so that a crawl for new
// companies only can pass them over unloaded.
//
// Kept in the data folder as "known-companies.txt": one line per address,
// the portal's name, a tab and the address as it was queued (GBK, CR LF),
// only ever appended to. A line cut short by a crash (no line end) is
// ignored. The address, not the member code, is the key: one portal gives
// the same code to every directory contact. Single-threaded.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace quorvana {

class KnownCompanies {
 public:
  static constexpr const char* kFileName = "known-companies.txt";

  explicit KnownCompanies(std::string path);
  ~KnownCompanies();
  KnownCompanies(const KnownCompanies&) = delete;
  KnownCompanies& operator=(const KnownCompanies&) = delete;

  // Reads the file; a missing file holds none. Throws Error.
  void Load();
  bool Contains(std::string_view portal, std::string_view address) const;
  // Remembers the address and appends it to the file, once. Throws Error.
  void Add(std::string_view portal, std::string_view address);
  std::size_t size() const { return known_.size(); }
  // Calls `known(portal, address)` for each address read or added, in no order.
  template <typename Function>
  void ForEach(Function known) const {
    for (const std::string& key : known_) {
      const std::size_t tab = key.find('\t');
      known(std::string_view(key).substr(0, tab), std::string_view(key).substr(tab + 1));
    }
  }

 private:
  static std::string Key(std::string_view portal, std::string_view address);

  std::string path_;
  std::unordered_set<std::string> known_;
  int fd_ = -1;
};

}  // namespace quorvana
