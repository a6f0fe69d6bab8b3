// The application title and the maker's (fictional) addresses.
//
// One place for the texts that the caption, the status bar, the about box and
// the tray menu show, so they never drift apart. UTF-8: GUI side only.
#pragma once

#include <QString>

namespace quorvana::gui {

inline QString ApplicationTitle() { return QStringLiteral(u"『Quorvana』 V2.9"); }

inline QString MakerHomePage() {
  return QStringLiteral("http://www.miravelt.example.com/quorvana/");
}
inline QString MakerMail() { return QStringLiteral("mailto:support@miravelt.example.com"); }

// Shown after the title in the caption and in the status bar's message panel.
inline QString MakerContactLine() {
  return QStringLiteral(u"www.miravelt.example.com  电话：010-5555-0199");
}

// The caption: the title, two blanks, the contact line.
inline QString MainWindowCaption() {
  return ApplicationTitle() + QStringLiteral("  ") + MakerContactLine();
}

}  // namespace quorvana::gui
