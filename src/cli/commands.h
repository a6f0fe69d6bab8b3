// The subcommands of quorvana-cli, one factory each; a command file may
// hold several related ones (tools_commands.cc, url_commands.cc, ...).
#pragma once

#include <memory>

#include "cli/cli_command.h"

namespace quorvana::cli {

std::unique_ptr<Command> MakeSearchUrlCommand();
std::unique_ptr<Command> MakeLoginUrlCommand();
std::unique_ptr<Command> MakeConvertCommand();
std::unique_ptr<Command> MakeTidyFaxCommand();
std::unique_ptr<Command> MakeHarvestCommand();
std::unique_ptr<Command> MakeReadContactCommand();
std::unique_ptr<Command> MakePortalCommand();
// Only with the GUI library (QUORVANA_HAVE_CRAWL): it drives the browser,
// so it runs in a program of its own, quorvana-crawl.
std::unique_ptr<Command> MakeCrawlCommand();
// Its help, for quorvana-cli's list without the browser.
const char* CrawlHelp();
// The directory command's help; the command is quorvana-directory's.
const char* DirectoryHelp();

}  // namespace quorvana::cli
