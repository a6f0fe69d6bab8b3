/*
 * Reads whole files and replaces files by writing a hidden temporary beside the target, syncing it
 * and renaming it over the target. The destructor deletes the temporary unless Commit renamed it.
 * CheckCanReplace runs first, so a folder or an unwritable target fails before any temporary is
 * made.
 */
#include "io/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/crash_point.h"
#include "io/error.h"

namespace quorvana::io {

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) ThrowIoError(errno);
  std::string data;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  // errno is taken before fclose, which may change it.
  int err = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err) ThrowIoError(err);
  return data;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

void SyncFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  // A bare name has folder "", which here means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Best effort: the new file is already in place, and a folder that cannot
  // be synced only leaves the rename to the kernel's own writeback.
  (void)::fsync(fd);
  ::close(fd);
}

void CheckCanReplace(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return;  // a new file: creating it will tell
  if (S_ISDIR(st.st_mode)) ThrowIoError(EISDIR);
  if (::access(path.c_str(), W_OK) != 0) ThrowIoError(errno);
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {
  CheckCanReplace(target_);
  std::string folder = FolderOf(target_);
  std::string name = target_.substr(folder.size());
  // The temporary sits in the target's own folder because rename does not cross file systems. For
  // example, "out/a.csv" gives "out/.a.csv.XXXXXX", and mkstemp replaces the last six characters.
  std::string pattern = folder + "." + name + ".XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) ThrowIoError(errno);
  temp_path_ = pattern;
  // Keep the permissions of the file being replaced, or the usual ones.
  struct stat st;
  mode_t mode = 0644;
  // mkstemp creates the file with mode 0600, so without this step the replaced file would lose its
  // permissions.
  if (::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    int err = errno;
    ::close(fd);
    ::unlink(temp_path_.c_str());
    ThrowIoError(err);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ThrowIoError(errno);
}

void AtomicFileWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void AtomicFileWriter::Commit() {
  if (std::fflush(file_) != 0) ThrowIoError(errno);
  // EINVAL means the file cannot be synced, and it is not counted as a failure.
  if (::fsync(::fileno(file_)) != 0 && errno != EINVAL) ThrowIoError(errno);
  int rc = std::fclose(file_);
  file_ = nullptr;
  if (rc != 0) ThrowIoError(errno);
  QUORVANA_CRASH_POINT(kRenameBefore);
  if (std::rename(temp_path_.c_str(), target_.c_str()) != 0) ThrowIoError(errno);
  // This is set only after a successful rename. A failed rename leaves the target as it was and
  // the temporary for the destructor to delete.
  committed_ = true;
  SyncFolderOf(target_);
  QUORVANA_CRASH_POINT(kRenameAfter);
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace quorvana::io
