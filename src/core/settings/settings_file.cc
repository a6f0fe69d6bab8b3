#include "settings/settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include "io/error.h"
#include "io/text_file.h"
#include "text/percent.h"

namespace quorvana {

namespace {

constexpr char kSettingsName[] = "quorvadir.ini";
constexpr char kAutosaveYes[] = "autosaveyes";
constexpr char kAutosaveNo[] = "autosaveno";

// Reads the file line by line, so a failing line stops the reading before the
// lines after it are even looked at. Owns the handle: closed on every path.
class LineReader {
 public:
  explicit LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (!file_) ThrowIoError(errno);
  }
  ~LineReader() { std::fclose(file_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Up to LF, without the LF and a CR right before it. Past the end of the
  // file: empty text.
  std::string Next() {
    std::string line;
    int c;
    while ((c = std::getc(file_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && std::ferror(file_)) ThrowIoError(errno);
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::string SettingsPath(const std::string& data_folder) { return data_folder + kSettingsName; }

int StrToInt(std::string_view text) {
  auto fail = [&]() -> int {
    throw Error("'" + std::string(text) + "' is not a valid integer value");
  };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool negative = false;
  bool signed_number = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    signed_number = true;
    ++i;
  }

  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (base == 16 && signed_number) return fail();
  if (i == text.size()) return fail();

  // Magnitude limit: 2147483648 for a negative number, 2147483647 otherwise.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long value = 0;
  for (; i < text.size(); ++i) {
    int digit = base == 16 ? text::HexDigitValue(text[i])
                           : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return fail();
    value = value * base + digit;
    if (value > limit) return fail();
  }
  return static_cast<int>(negative ? -value : value);
}

void ReadSettings(const std::string& path, SearchBarSettings& settings) {
  settings.lines_read = 0;
  if (!io::FileExists(path)) return;
  LineReader reader(path);
  settings.keyword = reader.Next();
  settings.lines_read = 1;
  settings.result_address = reader.Next();
  settings.lines_read = 2;
  settings.portal_text = reader.Next();
  settings.lines_read = 3;
  settings.start_page = StrToInt(reader.Next());
  settings.lines_read = 4;
  settings.autosave = reader.Next() == kAutosaveYes;
  settings.lines_read = 5;
  settings.pace = StrToInt(reader.Next());
  settings.lines_read = 6;
}

void WriteSettings(const std::string& path, const SearchBarSettings& settings) {
  // Replaced by rename, never deleted first: a failed write keeps the old file.
  io::AtomicFileWriter writer(path);
  writer.WriteLine(settings.keyword);
  writer.WriteLine(settings.result_address);
  writer.WriteLine(settings.portal_text);
  writer.WriteLine(std::to_string(settings.start_page));
  writer.WriteLine(settings.autosave ? kAutosaveYes : kAutosaveNo);
  writer.WriteLine(std::to_string(settings.pace));
  writer.Commit();
}

}  // namespace quorvana
