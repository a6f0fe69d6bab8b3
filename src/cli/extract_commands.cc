// harvest and read-contact: the page readers over text in hand, without the
// browser.
//
// The texts a browser would hand over (a result page's link addresses, a
// contact page's body text) come from a file or stdin, UTF-8 by default;
// --gbk reads and writes GBK bytes as the core holds them. The address on the
// command line is always UTF-8.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <ostream>

#include "cli/commands.h"
#include "cli/portal_names.h"
#include "extract/contact_reader.h"
#include "extract/link_harvester.h"
#include "io/error.h"
#include "io/text_file.h"
#include "portals/portal_profile.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

namespace quorvana::cli {

namespace {

// Only the three searchable portals have result and contact pages.
const Portal& RequireSearchPortal(const Arguments& args) {
  if (!args.Has("portal")) throw UsageError{"--portal NAME is required"};
  std::string name = args.Get("portal");
  const Portal* portal = FindPortal(text::Utf8ToGbk(name));
  if (!portal || !portal->Searchable()) {
    throw UsageError{"'" + name + "' is not a portal with contact pages (" + PortalNameList(true) +
                     ")"};
  }
  return *portal;
}

// The page's text as GBK: the file named, else all of stdin.
std::string ReadPageInput(const Arguments& args) {
  if (args.positional.size() > 1) throw UsageError{"takes at most one input file"};
  std::string bytes;
  if (args.positional.empty()) {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) throw Error("I/O error reading standard input");
  } else {
    try {
      bytes = io::ReadWholeFile(args.positional[0]);
    } catch (const Error& e) {
      throw Error(text::Utf8ToGbk(args.positional[0]) + ": " + e.what());
    }
  }
  if (args.Has("gbk")) return bytes;
  // Editors on other systems like to start UTF-8 files with a byte-order mark;
  // it is no part of the first link or line.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return text::Utf8ToGbk(bytes);
}

std::string ForOutput(const Arguments& args, const std::string& gbk) {
  return args.Has("gbk") ? gbk : text::GbkToUtf8(gbk);
}

class HarvestCommand final : public Command {
 public:
  const char* Name() const override { return "harvest"; }
  std::vector<std::string> Options() const override { return {"portal"}; }
  bool ReadsPortals() const override { return true; }
  const char* Help() const override {
    return "harvest --portal NAME [--gbk] [FILE]\n"
           "      read a result page's link addresses, one a line, from FILE (default\n"
           "      stdin); print the contact-page addresses a crawl would queue, one a\n"
           "      line, in queue order; hosts from portals.conf in the data folder";
  }
  std::vector<std::string> Flags() const override { return {"gbk"}; }
  int Run(const Arguments& args, std::ostream& out, std::ostream&) override {
    const Portal& portal = RequireSearchPortal(args);
    PortalHosts hosts = LoadPortalHosts(DataFolder(args));
    LinkQueue queue;
    HarvestLinks(portal, hosts, text::SplitLines(ReadPageInput(args)), queue);
    for (const std::string& address : queue.Entries()) out << ForOutput(args, address) << "\n";
    return kExitOk;
  }
};

class ReadContactCommand final : public Command {
 public:
  const char* Name() const override { return "read-contact"; }
  std::vector<std::string> Options() const override { return {"portal", "url"}; }
  bool ReadsPortals() const override { return true; }
  const char* Help() const override {
    return "read-contact --portal NAME --url URL [--gbk] [FILE]\n"
           "      read a contact page's body text from FILE (default stdin) as if\n"
           "      loaded from URL; print the nine fields of the row it would add,\n"
           "      joined by TAB (a TAB inside a field printed as a blank), or\n"
           "      nothing when it would add none";
  }
  std::vector<std::string> Flags() const override { return {"gbk"}; }
  int Run(const Arguments& args, std::ostream& out, std::ostream& err) override {
    const Portal& portal = RequireSearchPortal(args);
    if (!args.Has("url")) throw UsageError{"--url URL is required"};
    if (portal.needs_rendered_page) {
      err << "quorvana-cli read-contact: some rules of " << text::GbkToUtf8(portal.name)
          << " need the rendered page (a CSS selector, the HTML or a meta tag); read from "
             "text they give nothing\n";
    }
    std::string url = text::Utf8ToGbk(args.Get("url"));
    std::optional<CompanyRecord> record = ReadContactText(portal, ReadPageInput(args), url);
    if (!record) return kExitOk;
    std::string row;
    for (int c = 0; c < CompanyRecord::kFieldCount; ++c) {
      std::string field = record->Field(c);
      // Keeps the row at nine columns; the web-site value of one portal may
      // start with the blanks of its page line, tabs included.
      std::replace(field.begin(), field.end(), '\t', ' ');
      if (c > 0) row += '\t';
      row += field;
    }
    out << ForOutput(args, row) << "\n";
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeHarvestCommand() { return std::make_unique<HarvestCommand>(); }
std::unique_ptr<Command> MakeReadContactCommand() { return std::make_unique<ReadContactCommand>(); }

}  // namespace quorvana::cli
