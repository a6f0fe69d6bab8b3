// The main window's commands whose action lives outside the window: the
// exports, the list tools, the home page and the about box. The toolbar and
// the results menu ask for them; the window runs the handler set for each.
#pragma once

namespace quorvana::gui {

enum class WindowCommand {
  kExportAll,
  kExportPhones,
  kExportMobiles,
  kExportFaxes,
  kExportWebSites,
  kExportMemberCodes,
  kFieldConverter,
  kFaxTidier,
  kDirectory,  // the "名录库" window
  kHomePage,
  kAbout,
};

}  // namespace quorvana::gui
