/*
 * Holds the fuzz helpers' process-wide state: a scratch folder made on first use and removed when
 * the process exits, a count of checked properties that replays read, and the abort that reports a
 * broken one.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace quorvana::fuzz {

namespace {

class Scratch {
 public:
  Scratch() {
    std::error_code ec;
    // mkdtemp rewrites the XXXXXX in this string's own buffer through data(), so the made folder's
    // name is read back from the pattern.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "quorvana-fuzz-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make the scratch folder");
    folder_ = pattern + "/";
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace

const std::string& ScratchFolder() {
  // As a function-local static, the folder is made only on the first call, and its destructor
  // removes it with everything written into it at exit.
  static const Scratch scratch;
  return scratch.folder();
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchFolder() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream is tested after close, so a write that fails only when flushed still aborts.
  if (!out) Fail("cannot write a scratch file");
  return path;
}

namespace {
std::size_t checks_made = 0;
}  // namespace

std::size_t ChecksMade() { return checks_made; }
void CountCheck() { ++checks_made; }

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace quorvana::fuzz
