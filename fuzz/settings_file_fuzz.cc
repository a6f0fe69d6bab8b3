// Fuzz target: the settings file reader.
//
// Input: the whole "quorvadir.ini". A malformed file throws Error; whatever
// was applied must keep the search bar's rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crawl/search_bar_settings.h"
#include "fuzz_support.h"
#include "io/error.h"
#include "session/headless_search_bar.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  const std::string path =
      fuzz::WriteScratchFile("quorvadir.ini", {reinterpret_cast<const char*>(data), size});
  HeadlessSearchBar view([](const std::string&) {});
  try {
    LoadSettings(path, view);
  } catch (const Error&) {
  }
  fuzz::Check(view.StartPage() >= SearchBarView::kMinStartPage &&
                  view.StartPage() <= SearchBarView::kMaxStartPage,
              "start page out of range");
  fuzz::Check(view.Pace() >= SearchBarView::kMinPace && view.Pace() <= SearchBarView::kMaxPace,
              "pace out of range");
  return 0;
}
