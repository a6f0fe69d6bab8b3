// quorvana-cli directory export and import: the actions that write files or
// read phone numbers, in quorvana-directory alone (see directory_command.h).
#include <ctime>
#include <ostream>

#include "cli/commands.h"
#include "cli/directory_command.h"
#include "directory/company_directory.h"
#include "directory/directory_export.h"
#include "io/error.h"
#include "io/text_file.h"
#include "results/export_formats.h"
#include "text/encoding.h"
#include "tools/list_file.h"
#include "tools/list_text_check.h"

namespace quorvana::cli {

namespace {

using directory::DirectoryFilter;

// Up to nine fields of a "|" line; fields past the ninth are counted, not kept.
CompanyRecord RecordOfLine(std::string_view line, bool* extra_fields) {
  // Fields fill in order and the unset ones stay at their defaults: "a|b" gives field 0 "a", field
  // 1 "b", and a trailing bar as in "a|" gives an empty field 1.
  CompanyRecord record;
  int field = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    // The check comes before a field is stored, so a line of exactly nine fields breaks at the
    // npos test below and never sets the flag; only a bar after the ninth field reaches this point
    // with field at nine.
    if (field == CompanyRecord::kFieldCount) {
      *extra_fields = true;
      break;
    }
    // On the last field bar is npos, so bar - start is huge and substr clamps it to the end of the
    // line.
    record.Field(field++) = std::string(line.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return record;
}

int Export(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() != 2) throw UsageError{"export takes one output file"};
  const std::string format_name = args.Get("format");
  const ExportFormat* format = nullptr;
  // "column3" is seven characters with a digit from 1 to 5, so it picks ColumnExportFormat(3);
  // "column6" or "column10" fall through to the name lookup.
  if (format_name.size() == 7 && format_name.starts_with("column") && format_name[6] >= '1' &&
      format_name[6] <= '5') {
    format = ColumnExportFormat(format_name[6] - '0');
  } else {
    for (const ExportFormat& f : ExportFormats()) {
      // Only formats of kind kAllRows are matched by name; a later match would replace an earlier
      // one.
      if (f.kind == ExportKind::kAllRows && f.name == format_name) format = &f;
    }
  }
  if (format == nullptr) {
    throw UsageError{"--format takes list, csv, xlsx or column1 to column5, not '" + format_name +
                     "'"};
  }
  // The filter and the output path are checked before the directory is opened, so a bad --since
  // fails before any foreign file is moved aside.
  const DirectoryFilter filter = FilterOf(args);
  const std::string& path = args.positional[1];
  io::CheckCanReplace(path);
  auto directory = OpenDirectory(args, err);
  const std::int64_t count = directory::ExportMatching(*directory, filter, *format, path);
  out << count << "\n";
  return kExitOk;
}

int Import(const Arguments& args, std::ostream& out, std::ostream& err) {
  // positional[0] is "import" itself, so the files start at index 1.
  if (args.positional.size() < 2) throw UsageError{"import takes one or more list files"};
  // The only action that writes the folder: a crawl or a window working on it
  // may be writing the same directory.
  const auto lock = LockDataFolder(DataFolder(args));
  // Every file is checked before anything is added.
  struct Input {
    std::string path;
    tools::ListText text;
    bool utf8 = false;
    std::size_t bom = 0;
  };
  std::vector<Input> inputs;
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    Input input;
    input.path = args.positional[i];
    try {
      input.text = tools::ListText::Read(input.path);
    } catch (const Error& e) {
      throw Error(text::Utf8ToGbk(input.path) + ": " + e.what());
    }
    tools::ListTextSniffer sniffer;
    sniffer.Feed(input.text.view());
    // Throwing here, before the directory is opened, leaves it untouched when any one file is
    // refused.
    if (tools::HasNul(input.text.view()) || sniffer.Result() == tools::ListTextKind::kNotText) {
      throw Error(tools::NotTextMessage(text::Utf8ToGbk(input.path)));
    }
    input.utf8 = sniffer.Result() == tools::ListTextKind::kUtf8;
    // Each file's lines are read from past this byte-order mark, through substr(input->bom).
    input.bom = sniffer.BomSize();
    if (input.utf8) err << input.path << ": UTF-8 text, converted to GBK\n";
    inputs.push_back(std::move(input));
  }

  auto directory = OpenDirectory(args, err);
  std::int64_t rows = 0;
  std::int64_t cut_lines = 0;
  // One time for every row of this import.
  const auto seen = static_cast<std::int64_t>(std::time(nullptr));
  auto input = inputs.cbegin();
  // rest is the unread part of the current file; with no files it stays empty and next returns
  // false at once.
  std::string_view rest =
      input == inputs.cend() ? std::string_view() : input->text.view().substr(input->bom);
  // The lines of every file in turn, each a read with no contact address.
  auto next = [&](directory::SourceRow& source) {
    for (;;) {
      if (rest.empty()) {
        // The first test keeps ++input from running past the end; an empty file is passed over the
        // same way.
        if (input == inputs.cend() || ++input == inputs.cend()) return false;
        rest = input->text.view().substr(input->bom);
        continue;
      }
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      // A last line with no newline is taken whole and leaves rest empty.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      // Empty lines and lines of bars alone, such as "||||", add no row and are not counted.
      if (line.find_first_not_of('|') == std::string_view::npos) continue;
      bool extra_fields = false;
      if (input->utf8) {
        source.record =
            RecordOfLine(tools::LineFromDisk(line, tools::ListEncoding::kUtf8), &extra_fields);
      } else {
        source.record = RecordOfLine(line, &extra_fields);
      }
      source.seen = seen;
      if (extra_fields) ++cut_lines;
      ++rows;
      return true;
    }
  };
  // Rows come from next only while AddToBatch runs, so every file's rows go into this one batch
  // before CommitBatch.
  directory->BeginBatch();
  const std::int64_t new_companies = directory->AddToBatch(next);
  directory->CommitBatch();
  if (cut_lines != 0) {
    err << cut_lines
        << " lines had more than nine fields; the fields past the ninth were left out\n";
  }
  out << rows << " rows, " << new_companies << " new companies\n";
  return kExitOk;
}

}  // namespace

// The order follows the fields of DirectoryFileActions: export_rows, then import_lists.
DirectoryFileActions DirectoryExportAndImport() { return {Export, Import}; }

}  // namespace quorvana::cli
