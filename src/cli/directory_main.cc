// quorvana-directory: the directory command of quorvana-cli, which runs this
// program in its own place for `quorvana-cli directory export|import ...`
// (argv[1] is "directory"). It alone loads ICU, libphonenumber and its
// geocoder.
#include <cstring>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/directory_command.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "directory") != 0) {
    std::cerr << "quorvana-directory: run as quorvana-cli directory ...\n";
    return quorvana::cli::kExitUsage;
  }
  const auto command =
      quorvana::cli::MakeDirectoryCommand(quorvana::cli::DirectoryExportAndImport());
  return quorvana::cli::RunCommand("quorvana-cli", *command, argc - 2, argv + 2, std::cout,
                                   std::cerr);
}
