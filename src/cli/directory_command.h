// quorvana-cli directory: the company directory of the data folder, without
// the window or the browser.
#pragma once

#include <memory>

#include "cli/cli_command.h"

namespace quorvana::cli {

std::unique_ptr<Command> MakeDirectoryCommand();

}  // namespace quorvana::cli
