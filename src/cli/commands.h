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
// Only with the GUI library (QUORVANA_HAVE_CRAWL): it drives the browser.
std::unique_ptr<Command> MakeCrawlCommand();

}  // namespace quorvana::cli
