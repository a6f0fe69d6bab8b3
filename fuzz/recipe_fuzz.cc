// Fuzz target: a stranger's recipe, loaded as the program loads the data
// folder's recipes, then run on a stranger's page.
//
// Input: the recipe's text up to the first NUL byte, then the contact page's
// address (one line), then the page: its lines are also the links of a
// result page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "extract/contact_reader.h"
#include "extract/link_harvester.h"
#include "fuzz_support.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"
#include "text/gbk_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  const std::string_view recipe = all.substr(0, nul);
  const std::size_t rest = nul == std::string_view::npos ? size : nul + 1;
  fuzz::FuzzInput input(data + rest, size - rest);
  const std::string url(input.TakeLine());
  const std::string_view page = input.Rest();

  const std::string folder = fuzz::ScratchFolder() + "portals/";
  std::filesystem::create_directories(folder);
  fuzz::WriteScratchFile("portals/recipe.json", recipe);
  const std::vector<std::string> errors = LoadUserRecipes(folder);
  const Portal* portal = nullptr;
  for (const Portal* p : Portals()) {
    if (p->source == folder + "recipe.json") portal = p;
  }
  fuzz::Check((portal != nullptr) != (errors.size() == 1), "a recipe neither loaded nor refused");
  if (!portal) return 0;

  const std::optional<CompanyRecord> record = ReadContactText(*portal, page, url);
  if (record) {
    for (int k = 0; k < CompanyRecord::kFieldCount; ++k) {
      fuzz::Check(record->Field(k).size() <= text::PageLines::kLineLimit,
                  "a field longer than a line");
    }
  }
  std::vector<std::string> links = text::SplitLines(page);
  PortalHosts hosts;
  LinkQueue queue;
  HarvestLinks(*portal, hosts, links, queue);
  std::size_t longest = 0;
  for (const std::string& link : links) longest = std::max(longest, link.size());
  for (const std::string& entry : queue.Entries()) {
    fuzz::Check(entry.size() <= 2 * longest + 64 * 1024, "a link blown up by the rules");
  }
  return 0;
}
