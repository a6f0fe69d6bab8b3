// crawl: the window's crawl without the window, over the real browser engine
// running offscreen.
//
// Rows go out as they are read, one autosave line each (GBK, CR LF), to
// --out or stdout; progress and errors go to stderr in UTF-8. Ctrl-C (or
// SIGTERM) stops like "终止": the page being read is finished and every row
// already written stays; a second one ends at once. With --exports, the
// table is written at the end through the window's export functions. The
// only command that needs Qt (the browser library, no widgets), so it lives
// in its own library and program (quorvana-crawl, which quorvana-cli runs);
// the process set-up is browser::HeadlessSession.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser_proxy.h"
#include "browser/demo_portal.h"
#include "browser/headless_crawl.h"
#include "browser/headless_session.h"
#include "browser/web_page_host.h"
#include "cli/commands.h"
#include "cli/portal_names.h"
#include "io/error.h"
#include "journal/crawl_journal.h"
#include "portals/portal_profile.h"
#include "portals/portal_registry.h"
#include "results/export_formats.h"
#include "session/crawl_log.h"
#include "session/search_job.h"
#include "settings/crawl_options.h"
#include "settings/data_folder.h"
#include "settings/proxy_address.h"
#include "text/encoding.h"
#include "tools/keyword_list.h"

namespace quorvana::cli {

namespace {

constexpr const char* kStopping = "stopping after the page being read (again to end at once)";
// The exit status of a crawl that the portal refused to go on with.
constexpr int kExitBlocked = 3;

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

// The journal lists a job's searches in one record, which must stay far
// below the journal's largest.
constexpr std::size_t kMaxJobSearches = SearchJobSetup::kMaxSearches;

std::string_view TrimmedSpaces(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// The keywords of --keywords FILE (tools/keyword_list.h), with a note on
// `err` of the blank lines and repeats dropped.
std::vector<std::string> ReadKeywordFile(const std::string& path, std::ostream& err) {
  tools::KeywordList list = tools::ReadKeywordFile(path);
  if (list.blank > 0 || list.repeated > 0) {
    err << "keywords: " << list.blank << " blank lines and " << list.repeated
        << " repeated keywords dropped from " << path << std::endl;
  }
  return std::move(list.keywords);
}

// Checked before the crawl: a crawl may run for hours, and its exports must
// not be lost at the end to a mistyped folder.
void RequireFolder(const std::string& folder) {
  struct stat st;
  int error = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (error != 0) {
    throw Error(text::Utf8ToGbk(folder) + ": " + std::strerror(error));
  }
}

// Every export format of `table` into `folder`, each under its file name. A file that fails does
// not keep the others from being written; the failures are thrown together at the end, each with
// its file.
void WriteExports(const std::string& folder, const ResultsTable& table) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  std::string failures;
  for (const ExportFormat& format : ExportFormats()) {
    const std::string path = prefix + format.file_name;
    try {
      format.write(path, table);
    } catch (const Error& e) {
      if (!failures.empty()) failures += "; ";
      failures += text::Utf8ToGbk(path) + ": " + e.what();
    }
  }
  if (!failures.empty()) throw Error(failures);
}

class CrawlCommand final : public Command {
 public:
  const char* Name() const override { return "crawl"; }
  const char* Help() const override { return CrawlHelp(); }
  std::vector<std::string> Flags() const override {
    return {"demo",        "save-settings", "resume",          "new-only",
            "load-images", "pace-jitter",   "no-end-detection"};
  }
  bool ReadsPortals() const override { return true; }
  std::vector<std::string> Options() const override {
    return {"portal",      "portals",  "keyword",       "keywords", "start",
            "pace",        "pages",    "out",           "demo-log", "exports",
            "until-empty", "on-block", "block-retries", "proxy",    "log"};
  }

  int Run(const Arguments& args, std::ostream& out, std::ostream& err) override {
    browser::HeadlessCrawlSetup setup;
    const bool resume = args.Has("resume");
    if (resume) {
      for (const char* name :
           {"portal", "portals", "keyword", "keywords", "start", "pace", "pages"}) {
        if (args.Has(name)) {
          throw UsageError{std::string("--resume takes portal, keyword, pace and pages from the "
                                       "crawl journal: leave out --") +
                           name};
        }
      }
    } else {
      if (args.Has("portal") && args.Has("portals")) {
        throw UsageError{"--portal and --portals exclude each other"};
      }
      if (args.Has("keyword") && args.Has("keywords")) {
        throw UsageError{"--keyword and --keywords exclude each other"};
      }
      const std::vector<std::string> portals =
          args.Has("portals") ? RequirePortals(args) : std::vector{RequirePortal(args)};
      if (!args.Has("keyword") && !args.Has("keywords")) {
        throw UsageError{"--keyword TEXT or --keywords FILE is required"};
      }
      const std::vector<std::string> keywords =
          args.Has("keywords") ? ReadKeywordFile(args.Get("keywords"), err)
                               : std::vector{text::Utf8ToGbk(args.Get("keyword"))};
      // Each keyword over the portals, in the portals' order.
      for (const std::string& keyword : keywords) {
        for (const std::string& portal : portals) setup.searches.push_back({portal, keyword});
      }
      if (setup.searches.size() > kMaxJobSearches) {
        throw UsageError{"a job has at most " + std::to_string(kMaxJobSearches) +
                         " searches (keywords times portals)"};
      }
      setup.portal = setup.searches.front().portal;
      setup.keyword = setup.searches.front().keyword;
      if (setup.searches.size() == 1) setup.searches.clear();
      setup.start_page =
          WholeNumber(args, "start", 1, SearchBarView::kMinStartPage, SearchBarView::kMaxStartPage);
      setup.pace = WholeNumber(args, "pace", 8, SearchBarView::kMinPace, SearchBarView::kMaxPace);
      setup.pages = WholeNumber(args, "pages", 1, 0, SearchBarView::kMaxStartPage);
    }
    if (args.Has("no-end-detection") && args.Has("until-empty")) {
      throw UsageError{"--no-end-detection and --until-empty exclude each other"};
    }
    setup.end_after_empty_pages =
        args.Has("no-end-detection")
            ? 0
            : WholeNumber(args, "until-empty", CrawlController::kDefaultEndAfterEmptyPages, 0,
                          SearchBarView::kMaxStartPage);
    const std::string on_block = args.Has("on-block") ? args.Get("on-block") : "stop";
    if (on_block != "stop" && on_block != "wait") {
      throw UsageError{"--on-block must be stop or wait: '" + on_block + "'"};
    }
    const int retries = WholeNumber(args, "block-retries", 5, 0, 1000);
    if (args.Has("block-retries") && on_block != "wait") {
      throw UsageError{"--block-retries needs --on-block wait"};
    }
    setup.block_retries = on_block == "wait" ? retries : 0;
    setup.save_settings = args.Has("save-settings");
    setup.new_only = args.Has("new-only");
    setup.origin = args.Has("demo") ? "demo" : "cli";
    if (args.Has("demo-log") && !args.Has("demo")) throw UsageError{"--demo-log needs --demo"};
    if (!args.positional.empty()) throw UsageError{"takes no file arguments (use --out FILE)"};
    // A bad --proxy is a usage error before anything is read or started, whoever runs it.
    std::optional<ProxyAddress> proxy;
    const bool proxy_flag = args.Has("proxy");
    if (proxy_flag && args.Get("proxy") != "none") {
      try {
        proxy = ParseProxyAddress(args.Get("proxy"));
      } catch (const Error& e) {
        throw UsageError{std::string("--proxy: ") + e.what()};
      }
    }
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
      throw Error(
          "running as root: the browser's sandbox cannot start; set "
          "QTWEBENGINE_DISABLE_SANDBOX=1 to crawl without it");
    }
    setup.data_folder = DataFolder(args);
    // Before the journal is read: another crawl on this folder would start it anew.
    const auto lock = LockDataFolder(setup.data_folder);
    setup.hosts = LoadPortalHosts(setup.data_folder);
    const CrawlOptions options = LoadCrawlOptions(CrawlOptionsPath(setup.data_folder));
    if (!proxy_flag && !options.proxy.empty()) proxy = ParseProxyAddress(options.proxy);
    setup.pace_jitter = args.Has("pace-jitter") || options.pace_jitter;
    if (!args.Has("no-end-detection") && !args.Has("until-empty")) {
      setup.end_after_empty_pages = options.end_after_empty_pages;
    }
    setup.log_path =
        args.Has("log") ? args.Get("log") : setup.data_folder + CrawlLogSetup::kFileName;
    const bool load_images = args.Has("load-images") || options.load_images;
    if (resume && !TakeResume(setup, err)) return 1;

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
      // The proxy is reached by its own address; pages go to it by their
      // real host names.
      browser::DemoPortalOptions demo_options{ExecutableFolder(), setup.data_folder,
                                              args.Get("demo-log")};
      if (proxy) demo_options.unmapped_host = proxy->host;
      demo.Start(demo_options);
      err << "demo: sample portal on 127.0.0.1:" << demo.port() << std::endl;
    }
    if (proxy) err << "proxy: " << proxy->DisplayText() << std::endl;
    return Crawl(setup, rows, exports, load_images, proxy, err);
  }

 private:
  // The interrupted crawl of the journal into `setup`; false (said on `err`)
  // when there is none.
  static bool TakeResume(browser::HeadlessCrawlSetup& setup, std::ostream& err) {
    JournalContents journal = ReadCrawlJournal(setup.data_folder + CrawlJournal::kFileName);
    if (!journal.Restorable()) {
      err << "nothing to resume in " << setup.data_folder << std::endl;
      return false;
    }
    // Demo addresses lead to the sample portal only while it runs.
    const bool demo_journal = journal.search.origin == "demo";
    if (demo_journal != (setup.origin == "demo") && journal.search.origin != "window") {
      throw UsageError{demo_journal
                           ? "the interrupted crawl was a demo crawl: add --demo"
                           : "the interrupted crawl was not a demo crawl: leave out --demo"};
    }
    for (const JournalJobSearch& search : journal.job) {
      const Portal* portal = FindPortal(search.portal);
      if (!portal || !portal->Searchable()) {
        throw Error("the crawl journal names no portal with search pages");
      }
    }
    const Portal* portal = FindPortal(journal.search.portal);
    if (!portal || !portal->Searchable()) {
      throw Error("the crawl journal names no portal with search pages");
    }
    setup.searches = journal.job;
    if (!journal.job.empty()) {
      err << "resume: search " << journal.job_index + 1 << "/" << journal.job.size()
          << " of the job" << std::endl;
    }
    setup.portal = journal.search.portal;
    setup.keyword = journal.search.keyword;
    setup.pace = SearchBarView::ClampPace(journal.search.pace);
    setup.start_page = SearchBarView::ClampStartPage(journal.search.first_page);
    // A crawl of the window had no page limit.
    setup.pages =
        journal.search.page_limit > 0 ? journal.search.page_limit : SearchBarView::kMaxStartPage;
    if (journal.rows_saved) {
      // Nothing would be lost without it, but where the crawl stood would.
      err << "the interrupted crawl's " << journal.rows.size()
          << " rows were all saved; it goes on where it stood" << std::endl;
    }
    setup.resume = std::move(journal);
    return true;
  }

  // --portals NAME[,NAME...]: searchable portals, each once, in the portals' order.
  static std::vector<std::string> RequirePortals(const Arguments& args) {
    const std::string list = args.Get("portals");
    std::vector<const Portal*> chosen;
    std::size_t at = 0;
    while (at <= list.size()) {
      const std::size_t end = std::min(list.find(',', at), list.size());
      const std::string name(TrimmedSpaces(std::string_view(list).substr(at, end - at)));
      at = end + 1;
      const Portal* portal = FindPortal(text::Utf8ToGbk(name));
      if (!portal || !portal->Searchable()) {
        throw UsageError{"'" + name + "' is not a portal with search pages (" +
                         PortalNameList(true) + ")"};
      }
      if (std::find(chosen.begin(), chosen.end(), portal) == chosen.end()) {
        chosen.push_back(portal);
      }
    }
    std::vector<std::string> names;
    for (const Portal* portal : Portals()) {
      if (std::find(chosen.begin(), chosen.end(), portal) != chosen.end()) {
        names.push_back(portal->name);
      }
    }
    return names;
  }

  static std::string RequirePortal(const Arguments& args) {
    if (!args.Has("portal")) throw UsageError{"--portal NAME is required"};
    std::string name = text::Utf8ToGbk(args.Get("portal"));
    const Portal* portal = FindPortal(name);
    if (!portal || !portal->Searchable()) {
      std::string message = "'";
      message += args.Get("portal");
      message += "' is not a portal with search pages (" + PortalNameList(true) + ")";
      throw UsageError{message};
    }
    return name;
  }

  static int Crawl(const browser::HeadlessCrawlSetup& setup, std::ostream& rows,
                   const std::optional<std::string>& exports, bool load_images,
                   const std::optional<ProxyAddress>& proxy, std::ostream& err) {
    browser::HeadlessSession session(QStringLiteral("quorvana"), setup.data_folder, proxy);
    browser::HeadlessCrawl crawl(session.page_host(), setup, rows, err);
    browser::WebPageHost& host = session.page_host();
    host.SetCrawlActive(
        [&crawl] { return crawl.outcome() == browser::HeadlessCrawl::Outcome::kRunning; });
    host.SetLoadEverything(load_images);
    QObject::connect(&host, &browser::WebPageHost::pageScriptRefused, &crawl,
                     [&err, &crawl](const QString& what) {
                       err << "page script refused: " << what.toStdString() << std::endl;
                       if (CrawlLog* log = crawl.crawl_log()) log->PageEvent(what.toStdString());
                     });
    QObject::connect(&crawl, &browser::HeadlessCrawl::ended, &crawl, [&] {
      if (crawl.outcome() == browser::HeadlessCrawl::Outcome::kBlocked) {
        QCoreApplication::exit(kExitBlocked);
        return;
      }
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
