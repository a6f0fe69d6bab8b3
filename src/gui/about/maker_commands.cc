// The maker commands.
#include "gui/about/maker_commands.h"

#include <utility>

#include "gui/about/about_box.h"
#include "gui/maker_info.h"

namespace quorvana::gui {

MakerCommands::MakerCommands(AboutBox& about_box, UrlOpener opener, QObject* parent)
    : QObject(parent), about_box_(about_box), opener_(std::move(opener)) {}

void MakerCommands::ContactMaker() { opener_(QUrl(MakerMail())); }

void MakerCommands::ShowAbout() {
  // The tray menu still works while the box is open; a second exec() would
  // nest a modal loop in the first.
  if (about_box_.isVisible()) {
    about_box_.raise();
    about_box_.activateWindow();
    return;
  }
  about_box_.exec();
}

void MakerCommands::OpenHomePage() { opener_(QUrl(MakerHomePage())); }

}  // namespace quorvana::gui
