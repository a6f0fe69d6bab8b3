// quorvana-cli directory: the company directory of the data folder, without
// the window or the browser.
//
// stats and search need SQLite alone and run in quorvana-cli itself: a
// count then starts as fast as the list tools. export (the workbook writer)
// and import (the phone libraries, whose loading alone costs more than a
// search) are given as actions: quorvana-directory runs them, and
// quorvana-cli becomes quorvana-directory for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli/cli_command.h"
#include "directory/company_directory.h"

namespace quorvana::cli {

struct DirectoryFileActions {
  using Action = std::function<int(const Arguments&, std::ostream& out, std::ostream& err)>;
  Action export_rows;
  Action import_lists;
};

std::unique_ptr<Command> MakeDirectoryCommand(DirectoryFileActions file_actions);

// The real export and import (directory_files.cc).
DirectoryFileActions DirectoryExportAndImport();

// For both: the data folder's "directory.db"; the directory opened, read
// through a memory map, with a note on `err` when a foreign file was set
// aside; the --portal, --keyword, --region, --has-mobile, --has-fax and
// --since of `args`.
std::string DirectoryPath(const Arguments& args);
std::unique_ptr<directory::CompanyDirectory> OpenDirectory(const Arguments& args,
                                                           std::ostream& err);
directory::DirectoryFilter FilterOf(const Arguments& args);

}  // namespace quorvana::cli
