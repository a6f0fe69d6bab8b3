// One subcommand of quorvana-cli.
//
// Arguments and terminal output are UTF-8; the core works in GBK, so commands
// convert at this edge. Exit status: 0 success, 1 failure of the work (file
// errors...), 2 bad usage (unknown portal, missing argument), 4 the data
// folder in use by another program.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/data_folder_lock.h"

namespace quorvana::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// 3 is crawl's: the portal refused to go on.
inline constexpr int kExitInUse = 4;

// Options "--name value" / "--flag" and positional arguments, in order.
struct Arguments {
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const;
};

// Parses argv after the subcommand. `flags` are options without a value,
// `options` those with one; --data-dir is always known. Throws UsageError on
// an unknown option (a misspelt one must not silently fall back to a
// default) and on an option that lacks its value.
Arguments ParseArguments(int argc, char** argv, const std::vector<std::string>& flags,
                         const std::vector<std::string>& options);

struct UsageError {
  std::string message;
};

// Another program holds the data folder (kExitInUse).
struct FolderInUse {
  std::string message;
};

class Command {
 public:
  virtual ~Command() = default;
  virtual const char* Name() const = 0;
  // One or more lines for --help, starting with the synopsis.
  virtual const char* Help() const = 0;
  // Option names that take no value.
  virtual std::vector<std::string> Flags() const { return {}; }
  // Option names that take a value, besides --data-dir.
  virtual std::vector<std::string> Options() const = 0;
  // Whether it looks portals up: then the data folder's recipes load first.
  virtual bool ReadsPortals() const { return false; }
  virtual int Run(const Arguments& args, std::ostream& out, std::ostream& err) = 0;
};

// The data folder for --data-dir / QUORVANA_DATA_DIR.
std::string DataFolder(const Arguments& args);

// A command that writes into `data_folder` holds its lock while it runs.
// Throws FolderInUse when another program holds it.
std::unique_ptr<DataFolderLock> LockDataFolder(const std::string& data_folder);

// Runs `command` over the arguments after its name, as `program` (for the
// messages): --help, the parsing, the errors and their exit statuses.
int RunCommand(const char* program, Command& command, int argc, char** argv, std::ostream& out,
               std::ostream& err);

}  // namespace quorvana::cli
