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
  std::string folder = !option.empty() ? option : !environment.empty() ? environment : executable_folder;
  folder = WithSlash(std::filesystem::absolute(folder).lexically_normal().string());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string DataFolderFor(const std::string& option) {
  const char* env = std::getenv("QUORVANA_DATA_DIR");
  return ResolveDataFolder(option, env ? env : "", ExecutableFolder());
}

}  // namespace quorvana
