/*
 * Keeps a set of portal-tab-address keys in memory, filled by Load from the file's complete CR LF
 * lines and grown by Add, which appends each new key to the same file. Add opens the file on first
 * use and keeps it open until the destructor closes it. Contains and ForEach only consult the set,
 * so Load must run first for earlier crawls to count.
 */
#include "journal/known_companies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "io/error.h"

namespace quorvana {

KnownCompanies::KnownCompanies(std::string path) : path_(std::move(path)) {}

KnownCompanies::~KnownCompanies() {
  if (fd_ >= 0) ::close(fd_);
}

std::string KnownCompanies::Key(std::string_view portal, std::string_view address) {
  std::string key(portal);
  key += '\t';
  key += address;
  return key;
}

void KnownCompanies::Load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return;
    ThrowIoError(errno);
  }
  // The whole file is read at once and split by hand, so a final line without CR LF can be told
  // apart.
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t at = 0;
  while (true) {
    const std::size_t end = data.find("\r\n", at);
    if (end == std::string::npos) break;  // the rest is a line cut short
    const std::string_view line = std::string_view(data).substr(at, end - at);
    // Lines without a tab are dropped. A repeated line collapses into one set entry.
    if (line.find('\t') != std::string_view::npos) known_.emplace(line);
    at = end + 2;
  }
}

bool KnownCompanies::Contains(std::string_view portal, std::string_view address) const {
  return known_.contains(Key(portal, address));
}

void KnownCompanies::Add(std::string_view portal, std::string_view address) {
  // Line ends inside an address would split its line in two.
  if (address.find_first_of("\r\n") != std::string_view::npos) return;
  std::string key = Key(portal, address);
  if (known_.contains(key)) return;
  if (fd_ < 0) {
    // The file is only opened by the first new key, so a crawl that adds nothing never creates it.
    // O_APPEND puts every line at the current end.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) ThrowIoError(errno);
  }
  const std::string line = key + "\r\n";
  if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    ThrowIoError(errno);
  }
  // The key is inserted only after a full write, so after a throw it stays unknown and a later Add
  // writes it again.
  known_.insert(std::move(key));
}

}  // namespace quorvana
