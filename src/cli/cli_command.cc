/*
 * Parses a subcommand's argv into options and positional arguments, finds and locks the data
 * folder, and runs one command with its failures turned into exit statuses. RunCommand answers
 * --help before any parsing, then parses against the command's flag and option lists. When the
 * command reads portals, it loads the data folder's user recipes first. It then calls Run, mapping
 * a thrown UsageError to 2, FolderInUse to 4, and Error or another exception to 1.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <ostream>

#include "io/data_folder_lock.h"
#include "io/error.h"
#include "portals/portal_registry.h"
#include "settings/data_folder.h"
#include "text/encoding.h"

namespace quorvana::cli {

std::string Arguments::Get(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

Arguments ParseArguments(int argc, char** argv, const std::vector<std::string>& flags,
                         const std::vector<std::string>& options) {
  auto listed = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  Arguments args;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // An argument must be longer than two characters to count as an option, so a bare "--" is kept
    // as positional.
    if (a.size() > 2 && a.starts_with("--")) {
      std::string name = a.substr(2);
      std::size_t eq = name.find('=');
      const std::string key = name.substr(0, eq);
      // Only the part before any '=' is checked, so "--pages=3" is known as pages, and even a flag
      // written "--flag=x" keeps the value x.
      if (!listed(flags, key) && !listed(options, key) && key != "data-dir") {
        throw UsageError{"unknown option --" + key};
      }
      if (eq != std::string::npos) {
        args.options[key] = name.substr(eq + 1);
      } else if (listed(flags, name)) {
        args.options[name] = "";
      } else if (i + 1 < argc) {
        // A known option takes the next argument as its value even when that starts with "--":
        // "--out --demo" sets out to "--demo".
        args.options[name] = argv[++i];
      } else {
        throw UsageError{"option --" + name + " needs a value"};
      }
    } else {
      args.positional.push_back(a);
    }
  }
  return args;
}

std::string DataFolder(const Arguments& args) { return DataFolderFor(args.Get("data-dir")); }

std::unique_ptr<DataFolderLock> LockDataFolder(const std::string& data_folder) {
  std::unique_ptr<DataFolderLock> lock;
  try {
    lock = std::make_unique<DataFolderLock>(data_folder);
  } catch (const Error& e) {
    // The lock file's path is prefixed in GBK, like the core's own messages, so the failure names
    // the file.
    throw Error(text::Utf8ToGbk(data_folder + DataFolderLock::kFileName) + ": " + e.what());
  }
  if (!lock->held()) throw FolderInUse{DataFolderInUseMessage(data_folder, lock->holder())};
  return lock;
}

int RunCommand(const char* program, Command& command, int argc, char** argv, std::ostream& out,
               std::ostream& err) {
  const std::string name = std::string(program) + " " + command.Name() + ": ";
  try {
    for (int i = 0; i < argc; ++i) {
      // Because this comes before parsing, --help wins even beside an unknown option or a missing
      // value.
      if (std::strcmp(argv[i], "--help") == 0) {
        out << command.Help() << "\n";
        return kExitOk;
      }
    }
    auto args = ParseArguments(argc, argv, command.Flags(), command.Options());
    if (command.ReadsPortals()) {
      // A broken recipe is told and left out; the others serve.
      for (const std::string& error : LoadUserRecipes(UserRecipeFolder(DataFolder(args)))) {
        err << name << error << "\n";
      }
    }
    return command.Run(args, out, err);
  } catch (const UsageError& e) {
    err << name << e.message << "\n";
    return kExitUsage;
  } catch (const FolderInUse& e) {
    err << name << e.message << "\n";
    return kExitInUse;
  } catch (const Error& e) {
    // Core messages are GBK.
    err << name << text::GbkToUtf8(e.what()) << "\n";
    return kExitFailure;
  } catch (const std::exception& e) {
    err << name << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace quorvana::cli
