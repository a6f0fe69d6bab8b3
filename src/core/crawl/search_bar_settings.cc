/*
 * Moves the search bar's six values between the view and the settings file. Loading always goes
 * through the view's setters, so their clamping and keyword rule apply.
 */
#include "crawl/search_bar_settings.h"

#include "settings/settings_file.h"

namespace quorvana {

namespace {

void Apply(const SearchBarSettings& settings, SearchBarView& view) {
  const int lines = settings.lines_read;
  // Field n is applied only when more than n lines were read. The keyword goes before the start
  // page, so the keyword's reset to page 1 is then overwritten.
  if (lines > 0) view.SetKeyword(settings.keyword);
  if (lines > 1) view.SetResultAddress(settings.result_address);
  if (lines > 2) view.SetPortalText(settings.portal_text);
  if (lines > 3) view.SetStartPage(settings.start_page);
  if (lines > 4) view.SetAutosave(settings.autosave);
  if (lines > 5) view.SetPace(settings.pace);
}

}  // namespace

void LoadSettings(const std::string& path, SearchBarView& view) {
  SearchBarSettings settings;
  try {
    ReadSettings(path, settings);
  } catch (...) {
    // Keeps what was read before the failure, then rethrows the same error.
    Apply(settings, view);
    throw;
  }
  Apply(settings, view);
}

void SaveSettings(const std::string& path, const SearchBarView& view) {
  SearchBarSettings settings;
  settings.keyword = view.Keyword();
  settings.result_address = view.ResultAddress();
  settings.portal_text = view.PortalText();
  settings.start_page = view.StartPage();
  settings.autosave = view.Autosave();
  settings.pace = view.Pace();
  WriteSettings(path, settings);
}

}  // namespace quorvana
