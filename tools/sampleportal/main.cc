// quorvana-sampleportal: serves the sample portals on loopback, or prints the
// rows a crawl of them should read.
//
// The browser reaches it through a host-resolver rule that maps every host
// name to this server, so requests keep the configured portal host names and
// are told apart by their Host header. With --port 0 the chosen port is the
// first line on stdout ("PORT <n>"), flushed before serving starts.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/error.h"
#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "sampleportal/block_mode.h"
#include "sampleportal/portal_addresses.h"
#include "sampleportal/request_log.h"
#include "sampleportal/sample_portal.h"
#include "text/encoding.h"

namespace {

using quorvana::sampleportal::PortalSettings;
using quorvana::sampleportal::SamplePortal;

// Printed after every usage error and on --help.
constexpr const char* kUsage =
    "usage: quorvana-sampleportal [--port N] [--bind ADDR] [--data-dir DIR] [--seed S]\n"
    "                             [--companies-per-page N] [--last-page P] [--log FILE]\n"
    "                             [--block-after N [--block-count M] [--block-kind K]]\n"
    "       quorvana-sampleportal --expected --portal NAME --keyword TEXT --pages A-B\n"
    "                             [--data-dir DIR] [--seed S] [--companies-per-page N]\n"
    "                             [--last-page P] [--with-address]\n"
    "  --port 0 picks a free port; the first stdout line is \"PORT <n>\".\n"
    "  --bind must be a loopback address (default 127.0.0.1).\n"
    "  --log FILE gets one line per request (default stderr).\n"
    "  --block-after N: after N requests, refuse the next M (default 1), as a\n"
    "  portal refuses a fast visitor: K is 429 (HTTP 429, the default) or page\n"
    "  (a verification page). Result pages past --last-page list no company.\n"
    "  --expected prints the rows a crawl of those result pages appends, one\n"
    "  autosave line each (GBK, CR LF), and exits. NAME and TEXT are UTF-8.\n"
    "  --with-address puts the contact address each row is read from, and a\n"
    "  tab, before its line.\n";

// Filled by Parse; settings goes to SamplePortal, block to BlockMode, and port 0 means the OS
// picks a free port.
struct Options {
  int port = 0;
  std::string bind = "127.0.0.1";
  std::string data_dir;
  PortalSettings settings;
  std::string log_path;
  quorvana::sampleportal::BlockSettings block;
  bool expected = false;
  bool with_address = false;
  std::string portal_utf8;
  std::string keyword_utf8;
  int first_page = 1;
  int last_page = 1;
};

// Usage errors exit with 2, runtime errors from main with 1, success with 0.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "quorvana-sampleportal: " << message << "\n" << kUsage;
  std::exit(2);
}

// Takes the whole string or fails: "12x" stops std::stoll at used 2, so it is rejected, and
// stoll's invalid_argument or out_of_range exceptions land in the same Fail.
long long Number(std::string_view option, const std::string& value, long long min) {
  try {
    std::size_t used = 0;
    long long number = std::stoll(value, &used);
    if (used == value.size() && number >= min) return number;
  } catch (const std::exception&) {
  }
  Fail(std::string(option) + ": not a number >= " + std::to_string(min) + ": " + value);
}

bool IsLoopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address == "localhost";
}

// Only --help, --expected and --with-address stand alone; every other option consumes the next
// argument as its value, and the checks that combine options run after the loop, so options may
// come in any order.
Options Parse(int argc, char** argv) {
  Options options;
  bool have_pages = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (option == "--expected") {
      options.expected = true;
      continue;
    }
    if (option == "--with-address") {
      options.with_address = true;
      continue;
    }
    // Catches a value-taking option given as the last argument before argv[++i] reads past the
    // end.
    if (i + 1 >= argc) Fail(std::string(option) + " needs a value");
    std::string value = argv[++i];
    if (option == "--port") {
      options.port = static_cast<int>(Number(option, value, 0));
      if (options.port > 65535) Fail("--port: above 65535");
    } else if (option == "--bind") {
      options.bind = value;
    } else if (option == "--data-dir") {
      // Ensures the trailing slash, e.g. "data" becomes "data/", so the directory can be joined
      // directly with file names.
      options.data_dir = value.ends_with('/') ? value : value + "/";
    } else if (option == "--seed") {
      options.settings.seed = static_cast<std::uint64_t>(Number(option, value, 0));
    } else if (option == "--companies-per-page") {
      options.settings.companies_per_page = static_cast<int>(Number(option, value, 0));
    } else if (option == "--last-page") {
      options.settings.last_page = static_cast<int>(Number(option, value, 0));
    } else if (option == "--block-after") {
      options.block.after = static_cast<int>(Number(option, value, 0));
    } else if (option == "--block-count") {
      options.block.count = static_cast<int>(Number(option, value, 1));
    } else if (option == "--block-kind") {
      if (value == "429") {
        options.block.kind = quorvana::sampleportal::BlockKind::kStatus429;
      } else if (value == "page") {
        options.block.kind = quorvana::sampleportal::BlockKind::kVerificationPage;
      } else {
        Fail("--block-kind: 429 or page: " + value);
      }
    } else if (option == "--log") {
      options.log_path = value;
    } else if (option == "--portal") {
      options.portal_utf8 = value;
    } else if (option == "--keyword") {
      options.keyword_utf8 = value;
    } else if (option == "--pages") {
      // The search starts at index 1 so a leading '-' is not taken as the separator; "3-7" gives
      // pages 3 to 7, and "5" has no dash, so first and last are both 5.
      std::size_t dash = value.find('-', 1);
      options.first_page = static_cast<int>(Number(option, value.substr(0, dash), 1));
      options.last_page = dash == std::string::npos
                              ? options.first_page
                              : static_cast<int>(Number(option, value.substr(dash + 1), 1));
      have_pages = true;
    } else {
      Fail("unknown option " + std::string(option));
    }
  }
  if (!IsLoopback(options.bind)) Fail("--bind: only loopback addresses are served");
  if (options.expected && (options.portal_utf8.empty() || !have_pages)) {
    Fail("--expected needs --portal and --pages");
  }
  return options;
}

// Portal name and keyword arrive as UTF-8 and are converted to GBK before the lookup, since portal
// profiles and the rows are GBK.
int PrintExpected(const SamplePortal& portal, const Options& options) {
  const quorvana::Portal* profile =
      quorvana::FindPortal(quorvana::text::Utf8ToGbk(options.portal_utf8));
  // Fail exits, so the dereference of profile below never sees null.
  if (!profile || !profile->Searchable()) Fail("--portal: not a searchable portal name");
  std::string keyword = quorvana::text::Utf8ToGbk(options.keyword_utf8);
  for (const auto& read :
       portal.ExpectedReads(*profile, keyword, options.first_page, options.last_page)) {
    if (options.with_address) std::cout << read.contact_address << '\t';
    std::cout << quorvana::sampleportal::AutosaveLine(read.row);
  }
  std::cout.flush();
  return 0;
}

// Blocks in listen_after_bind until the server stops; server, log and block live in this frame,
// which is why the handlers may capture them by reference.
int Serve(const SamplePortal& portal, const Options& options) {
  std::FILE* log_file = stderr;
  // Holds only a file opened for --log, so stderr is never closed; with nullptr no deleter runs.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(nullptr, &std::fclose);
  if (!options.log_path.empty()) {
    owned.reset(std::fopen(options.log_path.c_str(), "w"));
    if (!owned) Fail("--log: cannot write " + options.log_path);
    log_file = owned.get();
  }
  quorvana::sampleportal::RequestLog log(log_file);
  quorvana::sampleportal::BlockMode block(options.block);

  httplib::Server server;
  const std::string content_type(quorvana::sampleportal::kContentType);
  // Logged before the answer is written, so a client that has its page can
  // already find the line.
  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    // The port is cut off so the log and portal lookup see the bare lower-case host.
    const std::string host = quorvana::sampleportal::HostOnly(request.get_header_value("Host"));
    // Every request, whatever its path, advances BlockMode's count, so refusals begin after the
    // configured number of requests regardless of which pages were asked for.
    auto refusal = block.Next(request.target);
    if (!refusal) {
      log.RecordNow(host, request.target);
      return httplib::Server::HandlerResponse::Unhandled;
    }
    // A status of 429 is logged as refused-429 and any other refusal as refused-page; Handled
    // stops routing, so the portal never sees refused requests.
    log.RecordNow(host, request.target, refusal->status == 429 ? "refused-429" : "refused-page");
    response.status = refusal->status;
    response.set_content(refusal->body, content_type);
    return httplib::Server::HandlerResponse::Handled;
  });
  // The pattern matches any path; the portal itself decides from Host and target what to answer,
  // including error statuses.
  server.Get(R"([\s\S]*)", [&](const httplib::Request& request, httplib::Response& response) {
    auto reply = portal.Serve(request.get_header_value("Host"), request.target);
    response.status = reply.status;
    response.set_content(reply.body, content_type);
  });
  // Only fills in a body when none was set, so a portal page with an error status is kept; e.g.
  // status 404 with no body gets a small GBK page reading "404".
  server.set_error_handler([&](const httplib::Request&, httplib::Response& response) {
    if (response.body.empty()) {
      response.set_content("<!DOCTYPE html><html><head><meta charset=\"gbk\"></head><body>" +
                               std::to_string(response.status) + "</body></html>\n",
                           content_type);
    }
  });

  // With port 0 bind_to_any_port returns the chosen port, or a value of 0 or less on failure.
  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.bind);
    if (port <= 0) Fail("cannot bind to " + options.bind);
  } else if (!server.bind_to_port(options.bind, port)) {
    Fail("cannot bind to " + options.bind + ":" + std::to_string(port));
  }
  // std::endl flushes, so a parent reading stdout sees the PORT line before listen blocks.
  std::cout << "PORT " << port << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

// Parse runs outside the try, since its errors go through Fail and exit 2 themselves.
int main(int argc, char** argv) {
  Options options = Parse(argc, argv);
  try {
    SamplePortal portal(quorvana::LoadPortalHosts(options.data_dir), options.settings);
    return options.expected ? PrintExpected(portal, options) : Serve(portal, options);
  } catch (const quorvana::Error& e) {
    // what() is converted from GBK to UTF-8 for the terminal.
    std::cerr << "quorvana-sampleportal: " << quorvana::text::GbkToUtf8(e.what()) << "\n";
    return 1;
  }
}
