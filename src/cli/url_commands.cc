// search-url and login-url: the addresses a search or Login would open.
#include <ostream>

#include "cli/commands.h"
#include "cli/portal_names.h"
#include "portals/portal_profile.h"
#include "text/encoding.h"

namespace quorvana::cli {

namespace {

// Converts the UTF-8 --portal name to GBK before the lookup, because the registry's names are GBK.
// With `searchable` set, a login-only portal is refused as well. The error then lists only the
// names that would pass that same check, and adds "that can be searched" when the name exists but
// is login only.
const Portal& RequirePortal(const Arguments& args, bool searchable) {
  if (!args.Has("portal")) throw UsageError{"--portal NAME is required"};
  std::string name = args.Get("portal");
  const Portal* portal = FindPortal(text::Utf8ToGbk(name));
  if (!portal || (searchable && !portal->Searchable())) {
    throw UsageError{"'" + name + "' is not a portal" + (portal ? " that can be searched" : "") +
                     " (" + PortalNameList(searchable) + ")"};
  }
  return *portal;
}

int ParsePage(const std::string& text) {
  try {
    std::size_t used = 0;
    // std::stoi alone would read "3x" as 3. Requiring every character to be used rejects trailing
    // text, and the catch turns non-numbers and out-of-range values into the same UsageError.
    int page = std::stoi(text, &used);
    if (used == text.size()) return page;
  } catch (const std::exception&) {
  }
  throw UsageError{"--page needs a whole number, not '" + text + "'"};
}

class SearchUrlCommand final : public Command {
 public:
  const char* Name() const override { return "search-url"; }
  std::vector<std::string> Options() const override { return {"portal", "keyword", "page"}; }
  bool ReadsPortals() const override { return true; }
  const char* Help() const override {
    return "search-url --portal NAME --keyword TEXT [--page N]\n"
           "      print the result-page address of page N (default 1)";
  }
  int Run(const Arguments& args, std::ostream& out, std::ostream&) override {
    // The portal is checked before the hosts file is read, so a bad name fails without reading the
    // data folder.
    const Portal& portal = RequirePortal(args, true);
    PortalHosts hosts = LoadPortalHosts(DataFolder(args));
    // A missing --page falls back to the text "1", so it is parsed like any given value.
    int page = ParsePage(args.Get("page", "1"));
    // The keyword goes to GBK before the address is built, and the finished address is converted
    // back to UTF-8 for the terminal.
    SearchAddress address = BuildSearchAddress(portal, hosts, text::Utf8ToGbk(args.Get("keyword")));
    out << text::GbkToUtf8(ResultPageUrl(portal, address, page)) << "\n";
    return kExitOk;
  }
};

class LoginUrlCommand final : public Command {
 public:
  const char* Name() const override { return "login-url"; }
  std::vector<std::string> Options() const override { return {"portal"}; }
  bool ReadsPortals() const override { return true; }
  const char* Help() const override {
    return "login-url --portal NAME\n"
           "      print the login page address that \"登陆\" opens";
  }
  int Run(const Arguments& args, std::ostream& out, std::ostream&) override {
    // Login needs no search, so a login-only portal is accepted here.
    const Portal& portal = RequirePortal(args, false);
    out << text::GbkToUtf8(LoginAddress(portal, LoadPortalHosts(DataFolder(args)))) << "\n";
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeSearchUrlCommand() { return std::make_unique<SearchUrlCommand>(); }
std::unique_ptr<Command> MakeLoginUrlCommand() { return std::make_unique<LoginUrlCommand>(); }

}  // namespace quorvana::cli
