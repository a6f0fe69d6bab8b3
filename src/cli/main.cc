// quorvana-cli: the batch front end over the same core as the window.
//
// Only the core is linked: a command over a list or an address must not pay
// for loading the browser engine. crawl, which needs the engine, is the
// program quorvana-crawl beside this one; the process becomes it (same pid,
// terminal, signals and exit status).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/directory_command.h"

namespace {

using quorvana::cli::Command;

constexpr const char* kProgram = "quorvana-cli";

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(quorvana::cli::MakeSearchUrlCommand());
  commands.push_back(quorvana::cli::MakeLoginUrlCommand());
  commands.push_back(quorvana::cli::MakeConvertCommand());
  commands.push_back(quorvana::cli::MakeTidyFaxCommand());
  commands.push_back(quorvana::cli::MakeHarvestCommand());
  commands.push_back(quorvana::cli::MakeReadContactCommand());
  commands.push_back(quorvana::cli::MakePortalCommand());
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
  out << "  " << quorvana::cli::DirectoryHelp() << "\n";
#ifdef QUORVANA_HAVE_CRAWL
  out << "  " << quorvana::cli::CrawlHelp() << "\n";
#endif
  out << "\nExit status: 0 done, 1 failed, 2 bad usage, 3 crawl stopped by the portal's\n"
         "refusal, 4 the data folder is in use by another program (a window or a\n"
         "crawl); the commands that only read it run all the same.\n";
}

// Becomes `program`, from this program's folder, with the same arguments
// (same pid, terminal, signals and exit status); returns only when it cannot
// start. The commands that load large libraries (the browser engine, the
// directory's database and phone libraries) are programs of their own, so
// that the others start without them.
int RunProgramBeside(const char* program, char** argv) {
  const char* command = argv[1];
  // From this program's own folder only, never from the working folder that
  // ExecutableFolder() falls back to.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::cerr << kProgram << " " << command
              << ": cannot find this program's folder: " << error.message() << "\n";
    return quorvana::cli::kExitFailure;
  }
  const std::string path = (self.parent_path() / program).string();
  argv[0] = const_cast<char*>(path.c_str());
  std::cout.flush();
  ::execv(path.c_str(), argv);
  std::cerr << kProgram << " " << command << ": cannot start " << path << ": "
            << std::strerror(errno) << "\n";
  return quorvana::cli::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  auto commands = AllCommands();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintHelp(commands, std::cout);
    return argc < 2 ? quorvana::cli::kExitUsage : quorvana::cli::kExitOk;
  }
#ifdef QUORVANA_HAVE_CRAWL
  if (std::strcmp(argv[1], "crawl") == 0) return RunProgramBeside("quorvana-crawl", argv);
#endif
  if (std::strcmp(argv[1], "directory") == 0) {
    // stats and search run here (SQLite alone); export and import, which load
    // the workbook writer and the phone libraries, as quorvana-directory.
    const auto beside = [argv](const quorvana::cli::Arguments&, std::ostream&, std::ostream&) {
      return RunProgramBeside("quorvana-directory", argv);
    };
    const auto command = quorvana::cli::MakeDirectoryCommand({beside, beside});
    return quorvana::cli::RunCommand(kProgram, *command, argc - 2, argv + 2, std::cout, std::cerr);
  }
  for (const auto& c : commands) {
    if (std::strcmp(argv[1], c->Name()) != 0) continue;
    return quorvana::cli::RunCommand(kProgram, *c, argc - 2, argv + 2, std::cout, std::cerr);
  }
  std::cerr << kProgram << ": unknown command '" << argv[1] << "' (see --help)\n";
  return quorvana::cli::kExitUsage;
}
