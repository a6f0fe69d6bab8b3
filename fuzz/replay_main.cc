// Runs a fuzz target without the fuzzing engine: every file in the folders
// (or files) named on the command line goes through LLVMFuzzerTestOneInput
// once. The normal build replays the seed corpus and the saved regression
// inputs this way on every test run. A replay of no input, or one in which
// the target checked no property, proves nothing and fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // A crash or abort names the input last printed.
  std::fprintf(stderr, "replay %s\n", file.c_str());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) {
          Replay(entry.path());
          ++replayed;
        }
      }
    } else if (std::filesystem::is_regular_file(path)) {
      Replay(path);
      ++replayed;
    }
  }
  std::printf("%d inputs replayed, %zu properties checked\n", replayed,
              quorvana::fuzz::ChecksMade());
  if (replayed == 0) {
    std::fprintf(stderr, "no input to replay: the seed corpus is missing or empty\n");
    return 1;
  }
  if (quorvana::fuzz::ChecksMade() == 0) {
    std::fprintf(stderr, "the target checked no property on any input\n");
    return 1;
  }
  return 0;
}
