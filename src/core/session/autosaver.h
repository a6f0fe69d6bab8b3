// The timed autosave and the "进程" command: the settings file and
// "autosave.txt", one ";"-joined full record per row.
//
// Autosaver owns the logic of the hidden step `AutosaveNow` and of the
// one-shot timer handler `OnAutosaveTimer`; the crawl session owns the
// autosave timer (made by its timer factory) and routes its tick to
// OnAutosaveTimer(). The crawl controller arms it; this class only disarms it. The settings file is
// always written first, and a failure there ends the step before "autosave.txt" is touched.
// "autosave.txt" is replaced by temporary file and rename, so a failed write
// keeps the previous autosave. Errors propagate as Error to the caller, which
// shows them. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "base/busy_cursor.h"
#include "base/crawl_timer.h"
#include "results/company_record.h"
#include "results/results_table.h"

namespace quorvana {

// "autosave.txt" in `data_folder` (which ends in "/").
std::string AutosavePath(const std::string& data_folder);

// The nine fields joined by ";", as stored: a ";" inside a field stays.
std::string AutosaveLine(const CompanyRecord& record);

// AutosaveLine of every row, CR LF after each. Throws Error.
void WriteAutosaveFile(const std::string& path, const ResultsTable& table);

class Autosaver {
 public:
  // The autosave timer's interval: 10 minutes.
  static constexpr int kAutosaveIntervalMs = 600000;

  // `save_settings` writes the settings file from the search bar (SaveSettings
  // with the window's view); it throws Error on failure. The references must
  // outlive the Autosaver. Sets the autosave timer's interval.
  Autosaver(const ResultsTable& table, const std::string& data_folder,
            std::function<void()> save_settings, CrawlTimer& autosave_timer, BusyCursor& cursor);
  Autosaver(const Autosaver&) = delete;
  Autosaver& operator=(const Autosaver&) = delete;

  // Settings, then "autosave.txt" with every row under the busy cursor. With
  // an empty table the stale "autosave.txt" is removed and none is written.
  void AutosaveNow();

  // The autosave timer's tick: disarms it, then AutosaveNow when the table has rows;
  // with an empty table nothing at all is written.
  void OnAutosaveTimer();

  // "进程": the settings, and "autosave.txt" as the
  // autosave writes it when the table has rows. Never removes an existing
  // "autosave.txt".
  void SaveProgress();

  const std::string& AutosaveFile() const { return autosave_path_; }

 private:
  void WriteRows();

  const ResultsTable& table_;
  const std::string autosave_path_;
  const std::function<void()> save_settings_;
  CrawlTimer& autosave_timer_;
  BusyCursor& cursor_;
};

}  // namespace quorvana
