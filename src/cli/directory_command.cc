// directory stats | search | export | import over "directory.db" in the data
// folder.
//
// Texts on the command line are UTF-8 and are searched for as GBK; the list
// lines of `search` are the GBK bytes `export --format list` writes, so the
// two can be compared or piped into the list tools. `import` takes "|" lists
// with the list tools' input checks: a file that is no text is refused, a
// UTF-8 list is read as GBK with a note. All files of one import go in
// together or not at all.
#include "cli/directory_command.h"

#include <cstdio>
#include <ctime>
#include <ostream>

#include "cli/commands.h"
#include "directory/company_directory.h"
#include "directory/directory_export.h"
#include "io/error.h"
#include "io/text_file.h"
#include "results/export_formats.h"
#include "results/list_export.h"
#include "text/encoding.h"
#include "tools/list_file.h"
#include "tools/list_text_check.h"

namespace quorvana::cli {

namespace {

using directory::CompanyDirectory;
using directory::DirectoryFilter;

std::string DirectoryPath(const Arguments& args) {
  return DataFolder(args) + CompanyDirectory::kFileName;
}

// Opens the directory and says on stderr when a foreign file was set aside.
std::unique_ptr<CompanyDirectory> OpenDirectory(const Arguments& args, std::ostream& err) {
  auto directory = std::make_unique<CompanyDirectory>(DirectoryPath(args));
  if (!directory->set_aside_path().empty()) {
    err << DirectoryPath(args) << ": not a directory of this program; moved to "
        << directory->set_aside_path() << "\n";
  }
  return directory;
}

// Local midnight of YYYY-MM-DD as seconds since 1970.
std::int64_t ParseDay(const std::string& day) {
  std::tm tm{};
  int year = 0, month = 0, date = 0;
  char end = 0;
  if (day.size() != 10 ||
      std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &year, &month, &date, &end) != 3 || month < 1 ||
      month > 12 || date < 1 || date > 31) {
    throw UsageError{"--since takes a day as YYYY-MM-DD, not '" + day + "'"};
  }
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = date;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

DirectoryFilter FilterOf(const Arguments& args) {
  DirectoryFilter filter;
  filter.portal = text::Utf8ToGbk(args.Get("portal"));
  filter.keyword = text::Utf8ToGbk(args.Get("keyword"));
  filter.region = text::Utf8ToGbk(args.Get("region"));
  filter.has_mobile = args.Has("has-mobile");
  filter.has_fax = args.Has("has-fax");
  if (args.Has("since")) filter.since = ParseDay(args.Get("since"));
  return filter;
}

// Up to nine fields of a "|" line; fields past the ninth are counted, not kept.
CompanyRecord RecordOfLine(std::string_view line, bool* extra_fields) {
  CompanyRecord record;
  int field = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    if (field == CompanyRecord::kFieldCount) {
      *extra_fields = true;
      break;
    }
    record.Field(field++) = std::string(line.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return record;
}

int Stats(const Arguments& args, std::ostream& out, std::ostream& err) {
  auto directory = OpenDirectory(args, err);
  const directory::DirectoryStats stats = directory->Stats();
  out << "companies\t" << stats.companies << "\n";
  out << "sources\t" << stats.sources << "\n";
  for (const auto& [portal, count] : stats.companies_per_portal) {
    out << "portal\t" << (portal.empty() ? "(list)" : text::GbkToUtf8(portal)) << "\t" << count
        << "\n";
  }
  for (const auto& [province, count] : stats.companies_per_province) {
    out << "province\t" << (province.empty() ? "(unknown)" : text::GbkToUtf8(province)) << "\t"
        << count << "\n";
  }
  return kExitOk;
}

int Search(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() != 2) throw UsageError{"search takes one TEXT"};
  auto directory = OpenDirectory(args, err);
  DirectoryFilter filter = FilterOf(args);
  filter.text = text::Utf8ToGbk(args.positional[1]);
  if (args.Has("count")) {
    out << directory->CountMatching(filter) << "\n";
    return kExitOk;
  }
  directory->ForEachMatching(filter, [&out](const directory::DirectoryCompany& company) {
    out << FullRecordLine(company.record) << "\r\n";
  });
  return kExitOk;
}

int Export(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() != 2) throw UsageError{"export takes one output file"};
  const std::string format_name = args.Get("format");
  const ExportFormat* format = nullptr;
  if (format_name.size() == 7 && format_name.starts_with("column") && format_name[6] >= '1' &&
      format_name[6] <= '5') {
    format = ColumnExportFormat(format_name[6] - '0');
  } else {
    for (const ExportFormat& f : ExportFormats()) {
      if (f.kind == ExportKind::kAllRows && f.name == format_name) format = &f;
    }
  }
  if (format == nullptr) {
    throw UsageError{"--format takes list, csv, xlsx or column1 to column5, not '" + format_name +
                     "'"};
  }
  const DirectoryFilter filter = FilterOf(args);
  const std::string& path = args.positional[1];
  io::CheckCanReplace(path);
  auto directory = OpenDirectory(args, err);
  const std::int64_t count = directory::ExportMatching(*directory, filter, *format, path);
  out << count << "\n";
  return kExitOk;
}

int Import(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() < 2) throw UsageError{"import takes one or more list files"};
  // The only action that writes the folder: a crawl or a window working on it
  // may be writing the same directory.
  const auto lock = LockDataFolder(DataFolder(args));
  // Every file is checked before anything is added.
  struct Input {
    std::string path;
    tools::ListText text;
    bool utf8 = false;
    std::size_t bom = 0;
  };
  std::vector<Input> inputs;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    Input input;
    input.path = args.positional[i];
    try {
      input.text = tools::ListText::Read(input.path);
    } catch (const Error& e) {
      throw Error(text::Utf8ToGbk(input.path) + ": " + e.what());
    }
    tools::ListTextSniffer sniffer;
    sniffer.Feed(input.text.view());
    if (tools::HasNul(input.text.view()) || sniffer.Result() == tools::ListTextKind::kNotText) {
      throw Error(tools::NotTextMessage(text::Utf8ToGbk(input.path)));
    }
    input.utf8 = sniffer.Result() == tools::ListTextKind::kUtf8;
    input.bom = sniffer.BomSize();
    if (input.utf8) err << input.path << ": UTF-8 text, converted to GBK\n";
    inputs.push_back(std::move(input));
  }

  auto directory = OpenDirectory(args, err);
  std::int64_t rows = 0;
  std::int64_t new_companies = 0;
  std::int64_t cut_lines = 0;
  directory::SourceRow source;
  source.seen = static_cast<std::int64_t>(std::time(nullptr));
  directory->BeginBatch();
  for (const Input& input : inputs) {
    std::string_view rest = input.text.view().substr(input.bom);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (line.find_first_not_of('|') == std::string_view::npos) continue;
      bool extra_fields = false;
      if (input.utf8) {
        source.record =
            RecordOfLine(tools::LineFromDisk(line, tools::ListEncoding::kUtf8), &extra_fields);
      } else {
        source.record = RecordOfLine(line, &extra_fields);
      }
      if (extra_fields) ++cut_lines;
      if (directory->AddSource(source).new_company) ++new_companies;
      ++rows;
    }
  }
  directory->CommitBatch();
  if (cut_lines != 0) {
    err << cut_lines
        << " lines had more than nine fields; the fields past the ninth were left out\n";
  }
  out << rows << " rows, " << new_companies << " new companies\n";
  return kExitOk;
}

class DirectoryCommand final : public Command {
 public:
  const char* Name() const override { return "directory"; }
  const char* Help() const override { return DirectoryHelp(); }
  std::vector<std::string> Flags() const override { return {"count", "has-mobile", "has-fax"}; }
  std::vector<std::string> Options() const override {
    return {"format", "portal", "keyword", "region", "since"};
  }
  int Run(const Arguments& args, std::ostream& out, std::ostream& err) override {
    const std::string action = args.positional.empty() ? "" : args.positional[0];
    if (action == "stats") {
      if (args.positional.size() != 1) throw UsageError{"stats takes no arguments"};
      return Stats(args, out, err);
    }
    if (action == "search") return Search(args, out, err);
    if (action == "export") {
      if (!args.Has("format")) throw UsageError{"--format FORMAT is required"};
      return Export(args, out, err);
    }
    if (action == "import") return Import(args, out, err);
    throw UsageError{"needs stats, search, export or import"};
  }
};

}  // namespace

std::unique_ptr<Command> MakeDirectoryCommand() { return std::make_unique<DirectoryCommand>(); }

}  // namespace quorvana::cli
