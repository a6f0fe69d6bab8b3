// One program per data folder.
//
// Two programs writing one data folder overwrite each other's crawl journal,
// settings and autosave, so a program that writes the folder holds an
// exclusive flock on its "quorvana.lock" for as long as it runs. The kernel
// drops the lock when its holder ends, however it ends, so a killed program
// never leaves a stale lock behind. The holder's process id is written into
// the file for the message of the program that is refused.
#pragma once

#include <string>

namespace quorvana {

class DataFolderLock final {
 public:
  static constexpr const char* kFileName = "quorvana.lock";

  // Takes the lock of `data_folder` (ends in "/"), or learns who holds it.
  // Throws Error when the lock file cannot be opened at all.
  explicit DataFolderLock(const std::string& data_folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // When not held: the holder's process id, 0 when it could not be read
  // (a holder that has only just taken the lock).
  long holder() const { return holder_; }

 private:
  int fd_ = -1;
  long holder_ = 0;
};

// "data folder DIR is in use by process N" (or "by another process" when N
// is not known).
std::string DataFolderInUseMessage(const std::string& data_folder, long holder);

}  // namespace quorvana
