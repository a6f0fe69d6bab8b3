// The folder that holds the program's files: settings, autosave,
// portals.conf, the browser profile and the default export folder.
//
// By default the executable's folder; the --data-dir option wins over the
// QUORVANA_DATA_DIR environment variable, which wins over the default.
#pragma once

#include <string>

namespace quorvana {

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// `option` and `environment` may be empty (not given). The result always ends
// in "/". The folder is created when it does not exist yet.
std::string ResolveDataFolder(const std::string& option, const std::string& environment,
                              const std::string& executable_folder);

// ResolveDataFolder with QUORVANA_DATA_DIR and ExecutableFolder().
std::string DataFolderFor(const std::string& option);

}  // namespace quorvana
