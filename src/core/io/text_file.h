// Whole-file reads and replace-by-rename writes.
//
// Nothing the user owns is ever half-written: AtomicFileWriter writes to a
// temporary file in the target's folder and renames it over the target only
// when every byte is on disk. Failures throw Error with the run-time's
// message; the target is then left as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvana::io {

bool FileExists(const std::string& path);

// The whole file as bytes. Throws Error ("File not found", ...).
std::string ReadWholeFile(const std::string& path);

// Throws Error (run-time message) when `path` names a folder or a file that
// exists and may not be written: a rename would silently replace it. A tool
// can call it before any work is done; AtomicFileWriter calls it too.
void CheckCanReplace(const std::string& path);

// Writes a file by temporary file and rename. Lines written so far are only
// visible at the target after Commit().
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string target);
  ~AtomicFileWriter();  // discards the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  // bytes + CR LF
  void WriteLine(std::string_view line);
  // Flushes, syncs and renames over the target, then syncs the folder.
  void Commit();

 private:
  std::string target_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Writes `bytes` as the whole new content of `path`.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Makes a rename into the folder of `path` survive a power cut (an fsync of
// the folder); without it the old file may come back after one.
void SyncFolderOf(const std::string& path);

// Folder of `path` with a trailing separator; "" for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace quorvana::io
