// The main window over a fresh data folder, with its fakes, for the window's
// tests, and the records and journals they fill it with.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "gui/main_window.h"
#include "journal/crawl_journal.h"
#include "recording_page_host.h"
#include "results/company_record.h"
#include "scripted_dialogs.h"

namespace quorvana::gui::testing {

using browser::QStringToPath;
using browser::ToGbk;

// A window over a fresh data folder, with its fakes; Qt timers unless the
// test brings a fake clock's.
struct Fixture {
  // `subfolder`: the data folder is this folder inside the temporary one.
  explicit Fixture(const QByteArray* settings = nullptr,
                   quorvana::CrawlTimerFactory* timers = nullptr,
                   const QString& subfolder = QString())
      : folder(subfolder.isEmpty() ? dir.path() : dir.filePath(subfolder)) {
    if (!QDir().mkpath(folder)) qFatal("cannot make the data folder");
    if (settings) {
      QFile file(Path(QStringLiteral("quorvadir.ini")));
      if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the settings file");
      file.write(*settings);
    }
    window = std::make_unique<MainWindow>(
        dialogs, host, new QWidget,
        quorvana::gui::MainWindowSetup{QStringToPath(folder) + "/", {}, timers});
  }
  QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }
  template <typename T>
  T* Find(const char* name) const {
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child) qWarning("no child %s", name);
    return child;
  }
  QString Text(const char* label) const { return Find<QLabel>(label)->text(); }

  QTemporaryDir dir;
  QString folder;
  ScriptedDialogs dialogs;
  RecordingPageHost host;
  std::unique_ptr<MainWindow> window;
};

// Whether the whole of a label's text fits in the label as it is laid out:
// nothing cut at the window's width.
inline bool ShownInFull(const QLabel* label) {
  const QRect room = label->contentsRect();
  const QRect needed = label->fontMetrics().boundingRect(
      room, Qt::TextWordWrap | static_cast<int>(label->alignment()), label->text());
  return label->isVisible() && needed.width() <= room.width() && needed.height() <= room.height();
}

inline CompanyRecord Record(const QString& name, const QString& phone, const QString& address) {
  CompanyRecord r;
  r.company_name = ToGbk(name);
  r.phone = ToGbk(phone);
  r.address = ToGbk(address);
  return r;
}

// A crawl cut off on result page 2 after its first company, in the journal of
// the fixture's data folder; `saved`: "进程" saved that row before the crash.
inline void WriteInterruptedCrawl(const Fixture& f, bool saved) {
  quorvana::CrawlJournal journal(QStringToPath(f.Path(QStringLiteral("crawl-journal.dat"))));
  journal.Begin(
      {ToGbk(QStringLiteral(u"慧聪中国")), ToGbk(QStringLiteral(u"上海 阀门")), 5, 2, 0, "window"});
  journal.ResultPageRead(2, {"http://c.test/a", "http://c.test/b"});
  journal.RowAppended(2, 1, "http://c.test/a",
                      Record(QStringLiteral(u"上海阀门厂"), QStringLiteral("021-1"), {}));
  if (saved) journal.RowsSaved(1);
}

inline QByteArray Gbk(const QString& text) { return QByteArray::fromStdString(ToGbk(text)); }

}  // namespace quorvana::gui::testing
