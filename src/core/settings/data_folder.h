// The folder that holds the program's files: settings, autosave,
// portals.conf, the browser profile and the default export folder.
//
// By default the executable's folder (a build or an unpacked copy), or the
// user's own folder for an installed program; the --data-dir option wins over
// the QUORVANA_DATA_DIR environment variable, which wins over the default.
#pragma once

#include <string>

namespace quorvana {

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// `option` and `environment` may be empty (not given). The result always ends
// in "/". The folder is created when it does not exist yet.
std::string ResolveDataFolder(const std::string& option, const std::string& environment,
                              const std::string& executable_folder);

// The default data folder: `executable_folder`, unless the program is
// installed (its desktop entry at ../share/applications/quorvana.desktop) or
// that folder is not writable. Then settings and the browser profile belong
// to the user, not to a system folder such as /usr/bin: `xdg_data_home`
// + "quorvana/" when it is absolute, else `home` + ".local/share/quorvana/".
// Without either the executable's folder stays. Ends in "/"; not created.
std::string DefaultDataFolder(const std::string& executable_folder,
                              const std::string& xdg_data_home, const std::string& home);

// ResolveDataFolder with QUORVANA_DATA_DIR and DefaultDataFolder of
// ExecutableFolder(), XDG_DATA_HOME and HOME.
std::string DataFolderFor(const std::string& option);

}  // namespace quorvana
