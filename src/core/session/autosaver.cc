/*
 * Writes "autosave.txt" for the timer tick, the hidden autosave step and the progress command.
 * Whenever the file is written or removed, the settings callback runs first, so its failure throws
 * before the file is touched; the three entry points differ only in what an empty table does.
 */
#include "session/autosaver.h"

#include <cstdio>

#include "io/text_file.h"

namespace quorvana {

std::string AutosavePath(const std::string& data_folder) { return data_folder + "autosave.txt"; }

std::string AutosaveLine(const CompanyRecord& record) {
  std::string line = record.Field(0);
  // Separators go only between fields: every field keeps its place even when empty, so "A", "",
  // "C" start the line as "A;;C".
  for (int column = 1; column < CompanyRecord::kFieldCount; ++column) {
    line.push_back(';');
    line += record.Field(column);
  }
  return line;
}

void WriteAutosaveFile(const std::string& path, const ResultsTable& table) {
  io::AtomicFileWriter writer(path);
  for (std::size_t row = 0; row < table.RowCount(); ++row)
    writer.WriteLine(AutosaveLine(table.Row(row)));
  writer.Commit();
}

Autosaver::Autosaver(const ResultsTable& table, const std::string& data_folder,
                     std::function<void()> save_settings, CrawlTimer& autosave_timer,
                     BusyCursor& cursor)
    : table_(table),
      autosave_path_(AutosavePath(data_folder)),
      save_settings_(std::move(save_settings)),
      autosave_timer_(autosave_timer),
      cursor_(cursor) {
  autosave_timer_.SetInterval(kAutosaveIntervalMs);
}

void Autosaver::AutosaveNow() {
  save_settings_();
  // The busy cursor covers only the file work, not the settings callback.
  BusyCursorScope busy(cursor_);
  if (table_.RowCount() == 0) {
    // An autosave of no rows leaves no file; a file that cannot be removed
    // is not reported, as before.
    if (io::FileExists(autosave_path_)) std::remove(autosave_path_.c_str());
    return;
  }
  WriteAutosaveFile(autosave_path_, table_);
}

void Autosaver::OnAutosaveTimer() {
  // Disarmed before writing, so a write that throws still leaves the timer off until the
  // controller arms it again.
  autosave_timer_.SetEnabled(false);
  if (table_.RowCount() > 0) AutosaveNow();
}

void Autosaver::SaveProgress() {
  save_settings_();
  if (table_.RowCount() == 0) return;
  BusyCursorScope busy(cursor_);
  WriteAutosaveFile(autosave_path_, table_);
}

}  // namespace quorvana
