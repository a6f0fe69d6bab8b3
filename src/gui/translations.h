// Qt's own Chinese texts for its standard dialogs and buttons.
//
// The program's texts are Chinese, but the file dialogs and the message
// boxes' standard buttons ("Look in", "Save", "Cancel", "OK") come from Qt
// and stay English unless Qt's catalogues are loaded. They are loaded for
// zh_CN whatever the machine's locale, so the whole window speaks one
// language. On Debian the catalogues come with qt6-translations-l10n.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quorvana::gui {

// Installs on `app` the zh_CN catalogues of Qt's base widgets (qtbase) and,
// where present, of the browser engine (qtwebengine), read from `folder`
// (by default Qt's translations folder). The translators are children of
// `app`. Returns the paths of the catalogues loaded. A missing catalogue is
// skipped, leaving those texts English, since the program works without it;
// a missing qtbase catalogue is also logged as a warning.
QStringList LoadQtChineseTranslations(QCoreApplication& app, const QString& folder = QString());

}  // namespace quorvana::gui
