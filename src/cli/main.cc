// quorvana-cli: the batch front end over the same core as the window.
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/directory_command.h"
#include "io/error.h"
#include "text/encoding.h"

namespace {

using quorvana::cli::Command;

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(quorvana::cli::MakeSearchUrlCommand());
  commands.push_back(quorvana::cli::MakeLoginUrlCommand());
  commands.push_back(quorvana::cli::MakeConvertCommand());
  commands.push_back(quorvana::cli::MakeTidyFaxCommand());
  commands.push_back(quorvana::cli::MakeHarvestCommand());
  commands.push_back(quorvana::cli::MakeReadContactCommand());
  commands.push_back(quorvana::cli::MakeDirectoryCommand());
#ifdef QUORVANA_HAVE_CRAWL
  commands.push_back(quorvana::cli::MakeCrawlCommand());
#endif
  return commands;
}

void PrintHelp(const std::vector<std::unique_ptr<Command>>& commands, std::ostream& out) {
  out << "Usage: quorvana-cli COMMAND [OPTIONS]\n\n"
         "Company directories from B2B portal search pages, without the window.\n"
         "Texts on the command line and on the terminal are UTF-8.\n"
         "Every command takes --data-dir DIR (default: $QUORVANA_DATA_DIR, else the\n"
         "program's folder), where the settings, autosave.txt and portals.conf live.\n\n"
         "Commands:\n";
  for (const auto& c : commands) out << "  " << c->Help() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  auto commands = AllCommands();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintHelp(commands, std::cout);
    return argc < 2 ? quorvana::cli::kExitUsage : quorvana::cli::kExitOk;
  }
  for (const auto& c : commands) {
    if (std::strcmp(argv[1], c->Name()) != 0) continue;
    try {
      for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
          std::cout << c->Help() << "\n";
          return quorvana::cli::kExitOk;
        }
      }
      auto args = quorvana::cli::ParseArguments(argc - 2, argv + 2, c->Flags(), c->Options());
      return c->Run(args, std::cout, std::cerr);
    } catch (const quorvana::cli::UsageError& e) {
      std::cerr << "quorvana-cli " << c->Name() << ": " << e.message << "\n";
      return quorvana::cli::kExitUsage;
    } catch (const quorvana::Error& e) {
      // Core messages are GBK.
      std::cerr << "quorvana-cli " << c->Name() << ": " << quorvana::text::GbkToUtf8(e.what())
                << "\n";
      return quorvana::cli::kExitFailure;
    } catch (const std::exception& e) {
      std::cerr << "quorvana-cli " << c->Name() << ": " << e.what() << "\n";
      return quorvana::cli::kExitFailure;
    }
  }
  std::cerr << "quorvana-cli: unknown command '" << argv[1] << "' (see --help)\n";
  return quorvana::cli::kExitUsage;
}
