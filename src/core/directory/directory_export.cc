/*
 * Writes the companies a filter keeps to `path` in the chosen format. The full-record list is
 * streamed one line per company through an atomic writer. Every other format first gathers all
 * matching records into a ResultsTable and hands that to the format's writer.
 */
#include "directory/directory_export.h"

#include "io/text_file.h"
#include "results/list_export.h"
#include "results/results_table.h"

namespace quorvana::directory {

std::int64_t ExportMatching(CompanyDirectory& directory, const DirectoryFilter& filter,
                            const ExportFormat& format, const std::string& path) {
  std::int64_t count = 0;
  if (format.kind == ExportKind::kAllRows && format.name == "list") {
    // Streamed: the bytes of WriteFullRecordList, without a table in memory.
    io::AtomicFileWriter writer(path);
    directory.ForEachMatching(filter, [&](const DirectoryCompany& company) {
      writer.WriteLine(FullRecordLine(company.record));
      ++count;
    });
    // Commit comes only after the whole walk, so a throw midway leaves the old file in place.
    writer.Commit();
    return count;
  }
  ResultsTable table;
  directory.ForEachMatching(
      filter, [&table](const DirectoryCompany& company) { table.AppendRecord(company.record); });
  format.write(path, table);
  return static_cast<std::int64_t>(table.RowCount());
}

}  // namespace quorvana::directory
