#include "settings/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace quorvana {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

std::string ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSlash(std::filesystem::current_path().string());
  return WithSlash(exe.parent_path().string());
}

std::string ResolveDataFolder(const std::string& option, const std::string& environment,
                              const std::string& executable_folder) {
  std::string folder = !option.empty()        ? option
                       : !environment.empty() ? environment
                                              : executable_folder;
  folder = WithSlash(std::filesystem::absolute(folder).lexically_normal().string());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string DefaultDataFolder(const std::string& executable_folder,
                              const std::string& xdg_data_home, const std::string& home) {
  const std::filesystem::path exe = executable_folder;
  std::error_code ec;
  const bool installed =
      std::filesystem::exists(exe / ".." / "share" / "applications" / "quorvana.desktop", ec);
  if (!installed && ::access(executable_folder.c_str(), W_OK) == 0) {
    return WithSlash(executable_folder);
  }
  // A relative XDG_DATA_HOME is to be ignored, as the XDG base directory rules say.
  if (!xdg_data_home.empty() && xdg_data_home.front() == '/') {
    return WithSlash(WithSlash(xdg_data_home) + "quorvana");
  }
  if (!home.empty()) return WithSlash(home) + ".local/share/quorvana/";
  return WithSlash(executable_folder);
}

std::string DataFolderFor(const std::string& option) {
  const char* env = std::getenv("QUORVANA_DATA_DIR");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  return ResolveDataFolder(option, env ? env : "",
                           DefaultDataFolder(ExecutableFolder(), xdg ? xdg : "", home ? home : ""));
}

}  // namespace quorvana
