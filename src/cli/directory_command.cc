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

#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <utility>

#include "cli/commands.h"
#include "directory/company_directory.h"
#include "io/error.h"
#include "io/text_file.h"
#include "results/list_export.h"
#include "text/encoding.h"

namespace quorvana::cli {

using directory::CompanyDirectory;
using directory::DirectoryFilter;

std::string DirectoryPath(const Arguments& args) {
  return DataFolder(args) + CompanyDirectory::kFileName;
}

std::unique_ptr<CompanyDirectory> OpenDirectory(const Arguments& args, std::ostream& err) {
  auto directory = std::make_unique<CompanyDirectory>(DirectoryPath(args));
  // Each command reads and ends: the file is read mapped, not copied page by page.
  directory->MapForReading();
  if (!directory->set_aside_path().empty()) {
    err << DirectoryPath(args) << ": not a directory of this program; moved to "
        << directory->set_aside_path() << "\n";
  }
  return directory;
}

// Local midnight of YYYY-MM-DD as seconds since 1970.
static std::int64_t ParseDay(const std::string& day) {
  std::tm tm{};
  int year = 0, month = 0, date = 0;
  char end = 0;
  if (day.size() != 10 ||
      std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &year, &month, &date, &end) != 3 || month < 1 ||
      date < 1 ||
      // A day the month lacks (2024-02-31) would roll over into the next one.
      !std::chrono::year_month_day(std::chrono::year(year),
                                   std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(date)))
           .ok()) {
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

namespace {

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

class DirectoryCommand final : public Command {
 public:
  explicit DirectoryCommand(DirectoryFileActions file_actions)
      : file_actions_(std::move(file_actions)) {}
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
      return file_actions_.export_rows(args, out, err);
    }
    if (action == "import") return file_actions_.import_lists(args, out, err);
    throw UsageError{"needs stats, search, export or import"};
  }

 private:
  DirectoryFileActions file_actions_;
};

}  // namespace

std::unique_ptr<Command> MakeDirectoryCommand(DirectoryFileActions file_actions) {
  return std::make_unique<DirectoryCommand>(std::move(file_actions));
}

}  // namespace quorvana::cli
