// Reads a crawl journal (crawl-journal.dat) for the kill tests, on its own
// and not through the program's reader, so a fault of that reader cannot
// hide what the file holds. The intact records count; a torn or corrupted
// one ends the reading, as in the program.
//
//   journal_rows FILE          the rows, one autosave line each (";", GBK,
//                              CR LF), as quorvana-sampleportal --expected
//                              prints them
//   journal_rows --state FILE  one line: "none" (no search in it), or
//                              "open|ended rows=N page=P search=I/J"
//
// A missing file holds no search. Exit status 1 when the file cannot be read.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kHead = "QVJ1\n";
constexpr int kRowFields = 9;

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t U32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

struct Journal {
  bool started = false;
  bool ended = false;
  int page = 0;
  int job_searches = 1;  // 'J' lists them; a single search is one
  int job_index = 0;
  std::vector<std::string> rows;
};

int Number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The fields of one payload after its kind; false when they do not add up.
bool Fields(std::string_view payload, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t at = 1;
  while (at < payload.size()) {
    if (payload.size() - at < 4) return false;
    const std::uint32_t length = U32(payload, at);
    at += 4;
    if (payload.size() - at < length) return false;
    fields.push_back(payload.substr(at, length));
    at += length;
  }
  return true;
}

Journal Read(const std::string& data) {
  Journal journal;
  if (!std::string_view(data).starts_with(kHead)) return journal;
  const std::string_view all(data);
  std::size_t at = kHead.size();
  std::vector<std::string_view> f;
  bool in_job = false;
  while (all.size() - at >= 8) {
    const std::uint32_t length = U32(all, at);
    if (length == 0 || all.size() - at - 8 < length) break;
    const std::string_view payload = all.substr(at + 8, length);
    if (Crc32(payload) != U32(all, at + 4) || !Fields(payload, f)) break;
    at += 8 + length;
    switch (payload[0]) {
      case 'J':
        in_job = true;
        journal.job_searches = static_cast<int>(f.size() / 2);
        break;
      case 'S':
        // A single search's file holds one; a job keeps its earlier rows.
        if (!in_job) journal.rows.clear();
        journal.started = true;
        journal.ended = false;
        if (f.size() > 3) journal.page = Number(f[3]);
        break;
      case 'N':
        if (!f.empty()) journal.job_index = Number(f[0]);
        journal.page = 1;
        break;
      case 'Q':
      case 'A':
        if (!f.empty()) journal.page = Number(f[0]);
        break;
      case 'R': {
        if (f.size() != 3 + kRowFields) return journal;
        journal.page = Number(f[0]);
        std::string line;
        for (int i = 0; i < kRowFields; ++i) {
          if (i > 0) line += ';';
          line += f[3 + i];
        }
        journal.rows.push_back(line + "\r\n");
        break;
      }
      case 'E':
        journal.ended = true;
        break;
      default:  // 'X' (rows saved) tells nothing here
        break;
    }
  }
  return journal;
}

}  // namespace

int main(int argc, char** argv) {
  const bool state = argc == 3 && std::string_view(argv[1]) == "--state";
  if (argc != 2 && !state) {
    std::fprintf(stderr, "usage: journal_rows [--state] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::string data;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (errno != ENOENT) {
    std::perror(path);
    return 1;
  }
  const Journal journal = Read(data);
  if (state) {
    if (!journal.started) {
      std::printf("none\n");
    } else {
      std::printf("%s rows=%zu page=%d search=%d/%d\n", journal.ended ? "ended" : "open",
                  journal.rows.size(), journal.page, journal.job_index + 1, journal.job_searches);
    }
    return 0;
  }
  for (const std::string& row : journal.rows) std::fwrite(row.data(), 1, row.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
