#include "io/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "io/error.h"

namespace quorvana {

namespace {

// The pid a holder wrote; 0 when the file holds none (yet).
long ReadHolder(int fd) {
  char buffer[32];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  const auto [end, error] = std::from_chars(buffer, buffer + n, pid);
  if (error != std::errc() || end == buffer || pid <= 0) return 0;
  return pid;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& data_folder) {
  const std::string path = data_folder + kFileName;
  // Close-on-exec: a child (the browser engine, the sample portal) that kept
  // the descriptor would keep the lock after its parent was killed.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) ThrowIoError(errno);
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      ThrowIoError(error);
    }
    // The holder writes its pid just after it takes the lock; give it a
    // moment, bounded.
    for (int attempt = 0; attempt < 20 && holder_ == 0; ++attempt) {
      holder_ = ReadHolder(fd);
      if (holder_ == 0) {
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
      }
    }
    ::close(fd);
    return;
  }
  // Written in place, never through a new file renamed over it: the lock
  // belongs to this inode, and a renamed file would be a second, free lock.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // A failed write leaves the lock held without the pid; only a refused
  // program's message is the poorer for it.
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string DataFolderInUseMessage(const std::string& data_folder, long holder) {
  std::string folder = data_folder;
  if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return "data folder " + folder + " is in use by " +
         (holder > 0 ? "process " + std::to_string(holder) : std::string("another process"));
}

}  // namespace quorvana
