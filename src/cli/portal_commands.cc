// portal list and portal check: the portals a data folder offers, and a
// recipe file checked before it is put there.
#include <ostream>

#include "cli/commands.h"
#include "io/error.h"
#include "io/text_file.h"
#include "portals/portal_registry.h"
#include "portals/recipe_loader.h"
#include "text/encoding.h"

namespace quorvana::cli {

namespace {

class PortalCommand final : public Command {
 public:
  const char* Name() const override { return "portal"; }
  std::vector<std::string> Options() const override { return {}; }
  bool ReadsPortals() const override { return true; }
  const char* Help() const override {
    return "portal list | portal check FILE\n"
           "      list the portals (name, built-in or its recipe file, searchable or\n"
           "      login only); check a recipe file (exit 2 with FILE:LINE:COLUMN)";
  }
  int Run(const Arguments& args, std::ostream& out, std::ostream&) override {
    const std::vector<std::string>& p = args.positional;
    if (p.size() == 1 && p[0] == "list") {
      for (const Portal* portal : Portals()) {
        out << text::GbkToUtf8(portal->name) << "\t" << portal->source << "\t"
            << (portal->Searchable() ? "searchable" : "login only") << "\n";
      }
      return kExitOk;
    }
    if (p.size() == 2 && p[0] == "check") {
      const std::string text = io::ReadWholeFile(p[1]);
      try {
        LoadRecipe(text, p[1], p[1]);
      } catch (const Error& e) {
        // Recipe errors are UTF-8 already; they are usage errors of a file.
        throw UsageError{e.what()};
      }
      out << p[1] << ": ok\n";
      return kExitOk;
    }
    throw UsageError{"expected 'list' or 'check FILE'"};
  }
};

}  // namespace

std::unique_ptr<Command> MakePortalCommand() { return std::make_unique<PortalCommand>(); }

}  // namespace quorvana::cli
