// crawl: the window's crawl without the window, over the real browser engine
// running offscreen.
//
// Rows go out as they are read, one autosave line each (GBK, CR LF), to
// --out or stdout; progress and errors go to stderr in UTF-8. Ctrl-C (or
// SIGTERM) stops like "终止": the page being read is finished and every row
// already written stays; a second one ends at once. With --exports, the
// table is written at the end through the window's export functions. The
// only command that needs Qt (the browser library, no widgets), so it lives
// in its own library; the process set-up is browser::HeadlessSession.
#include <sys/stat.h>
#include <unistd.h>

#include <QObject>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "browser/demo_portal.h"
#include "browser/headless_crawl.h"
#include "browser/headless_session.h"
#include "browser/web_page_host.h"
#include "cli/commands.h"
#include "crawl/portal_profile.h"
#include "io/error.h"
#include "results/list_export.h"
#include "settings/data_folder.h"
#include "text/encoding.h"

namespace quorvana::cli {

namespace {

constexpr const char* kStopping = "stopping after the page being read (again to end at once)";

int WholeNumber(const Arguments& args, const std::string& name, int fallback, int min, int max) {
  if (!args.Has(name)) return fallback;
  const std::string value = args.Get(name);
  try {
    std::size_t used = 0;
    long long number = std::stoll(value, &used);
    if (used == value.size() && number >= min && number <= max) return static_cast<int>(number);
  } catch (const std::exception&) {
  }
  throw UsageError{"--" + name + " must be a whole number from " + std::to_string(min) + " to " +
                   std::to_string(max) + ": '" + value + "'"};
}

// The export files of --exports, in the order they are written.
constexpr const char* kFullListFile = "list.txt";
constexpr const char* kCsvFile = "records.csv";
constexpr int kFirstExportColumn = kExportPhone;
constexpr int kLastExportColumn = kExportMemberCode;

// Checked before the crawl: a crawl may run for hours, and its exports must
// not be lost at the end to a mistyped folder.
void RequireFolder(const std::string& folder) {
  struct stat st;
  int error = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (error != 0) {
    throw Error(text::Utf8ToGbk(folder) + ": " + std::strerror(error));
  }
}

// Every export of `table` into `folder`. A file that fails does not keep
// the others from being written; the failures are thrown together at the
// end, each with its file.
void WriteExports(const std::string& folder, const ResultsTable& table) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  std::string failures;
  auto write = [&](const std::string& name, auto writer) {
    try {
      writer(prefix + name);
    } catch (const Error& e) {
      if (!failures.empty()) failures += "; ";
      failures += text::Utf8ToGbk(prefix + name) + ": " + e.what();
    }
  };
  write(kFullListFile, [&](const std::string& path) { WriteFullRecordList(path, table); });
  write(kCsvFile, [&](const std::string& path) { WriteCsv(path, table); });
  for (int column = kFirstExportColumn; column <= kLastExportColumn; ++column) {
    write("column" + std::to_string(column) + ".txt",
          [&](const std::string& path) { WriteColumnList(path, table, column); });
  }
  if (!failures.empty()) throw Error(failures);
}

class CrawlCommand final : public Command {
 public:
  const char* Name() const override { return "crawl"; }
  const char* Help() const override {
    return "crawl --portal NAME --keyword TEXT [--start P] [--pace S] [--pages N]\n"
           "      [--out FILE] [--demo] [--demo-log FILE] [--save-settings]\n"
           "      [--exports DIR] [--load-images]\n"
           "      crawl N result pages (default 1) from page P (default 1) at one page\n"
           "      per S seconds (default 8) in the browser engine, without a window;\n"
           "      write each row as it is read, its nine fields joined by \";\" (GBK,\n"
           "      CR LF), to FILE (default stdout); progress on stderr. Ctrl-C stops\n"
           "      after the page being read, keeping every row; a second Ctrl-C ends\n"
           "      at once. --demo crawls the sample portal on this machine (its\n"
           "      request log to --demo-log). The window's settings file is left\n"
           "      alone unless --save-settings is given. --exports DIR: when the crawl\n"
           "      ends (also by Ctrl-C), write every row read into the existing folder\n"
           "      DIR as the window's exports do: list.txt (\"|\" list), records.csv,\n"
           "      column1.txt ... column5.txt (telephone, mobile, fax, web site, member\n"
           "      code). Pages are loaded as text: no images, media, fonts or frames\n"
           "      unless --load-images. As root, set QTWEBENGINE_DISABLE_SANDBOX=1 (the\n"
           "      browser's sandbox cannot start).";
  }
  std::vector<std::string> Flags() const override {
    return {"demo", "save-settings", "load-images"};
  }
  std::vector<std::string> Options() const override {
    return {"portal", "keyword", "start", "pace", "pages", "out", "demo-log", "exports"};
  }

  int Run(const Arguments& args, std::ostream& out, std::ostream& err) override {
    browser::HeadlessCrawlSetup setup;
    setup.portal = RequirePortal(args);
    if (!args.Has("keyword")) throw UsageError{"--keyword TEXT is required"};
    setup.keyword = text::Utf8ToGbk(args.Get("keyword"));
    setup.start_page =
        WholeNumber(args, "start", 1, SearchBarView::kMinStartPage, SearchBarView::kMaxStartPage);
    setup.pace = WholeNumber(args, "pace", 8, SearchBarView::kMinPace, SearchBarView::kMaxPace);
    setup.pages = WholeNumber(args, "pages", 1, 1, SearchBarView::kMaxStartPage);
    setup.save_settings = args.Has("save-settings");
    if (args.Has("demo-log") && !args.Has("demo")) throw UsageError{"--demo-log needs --demo"};
    if (!args.positional.empty()) throw UsageError{"takes no file arguments (use --out FILE)"};
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
      throw Error(
          "running as root: the browser's sandbox cannot start; set "
          "QTWEBENGINE_DISABLE_SANDBOX=1 to crawl without it");
    }
    setup.data_folder = DataFolder(args);
    setup.hosts = LoadPortalHosts(setup.data_folder);

    // Before --out is truncated: a refused crawl leaves the old rows alone.
    std::optional<std::string> exports;
    if (args.Has("exports")) {
      exports = args.Get("exports");
      RequireFolder(*exports);
    }

    std::ofstream file;
    if (args.Has("out")) {
      file.open(args.Get("out"), std::ios::binary | std::ios::trunc);
      if (!file) {
        throw Error(text::Utf8ToGbk(args.Get("out")) + ": " + std::strerror(errno));
      }
    }
    std::ostream& rows = args.Has("out") ? file : out;

    // Before the browser engine starts: it reads the host rule once.
    browser::DemoPortalLauncher demo;
    if (args.Has("demo")) {
      demo.Start({ExecutableFolder(), setup.data_folder, args.Get("demo-log")});
      err << "demo: sample portal on 127.0.0.1:" << demo.port() << std::endl;
    }
    return Crawl(setup, rows, exports, args.Has("load-images"), err);
  }

 private:
  static std::string RequirePortal(const Arguments& args) {
    if (!args.Has("portal")) throw UsageError{"--portal NAME is required"};
    std::string name = text::Utf8ToGbk(args.Get("portal"));
    const PortalProfile* portal = FindPortal(name);
    if (!portal || !portal->searchable) {
      std::string message = "'";
      message += args.Get("portal");
      message += "' is not a portal with search pages (阿里巴巴, 慧聪中国, 万国商业)";
      throw UsageError{message};
    }
    return name;
  }

  static int Crawl(const browser::HeadlessCrawlSetup& setup, std::ostream& rows,
                   const std::optional<std::string>& exports, bool load_images, std::ostream& err) {
    browser::HeadlessSession session(QStringLiteral("quorvana"), setup.data_folder);
    browser::HeadlessCrawl crawl(session.page_host(), setup, rows, err);
    browser::WebPageHost& host = session.page_host();
    host.SetCrawlActive(
        [&crawl] { return crawl.outcome() == browser::HeadlessCrawl::Outcome::kRunning; });
    host.SetLoadEverything(load_images);
    QObject::connect(&host, &browser::WebPageHost::pageScriptRefused, &crawl,
                     [&err](const QString& what) {
                       err << "page script refused: " << what.toStdString() << std::endl;
                     });
    QObject::connect(&crawl, &browser::HeadlessCrawl::ended, &crawl, [&] {
      session.Finish(crawl.outcome() == browser::HeadlessCrawl::Outcome::kFinished);
    });
    const int status = session.Run(
        [&] { crawl.Start(); },
        [&](bool at_once) {
          if (at_once) {
            err << "ended at once; rows written so far: " << crawl.rows_written() << std::endl;
            return;
          }
          err << kStopping << std::endl;
          crawl.Stop();
        });
    // Whatever ended the crawl, the rows read are worth keeping; a search
    // that never started has none, and its old exports stay.
    if (exports && session.started() &&
        crawl.outcome() != browser::HeadlessCrawl::Outcome::kRefused) {
      WriteExports(*exports, crawl.results());
      err << "exports: " << crawl.results().RowCount() << " rows to " << *exports << std::endl;
    }
    return status;
  }
};

}  // namespace

std::unique_ptr<Command> MakeCrawlCommand() { return std::make_unique<CrawlCommand>(); }

}  // namespace quorvana::cli
