#include "tools/field_converter.h"

#include "io/text_file.h"
#include "text/gbk_text.h"

namespace quorvana::tools {

namespace {

constexpr char kFieldSeparator = '|';

// Position of the first "|" that is a character of its own, or npos.
std::size_t FindSeparator(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == kFieldSeparator) return pos;
    pos += text::CharLength(text, pos);
  }
  return std::string_view::npos;
}

// Trims `line` into *work and lowers its ASCII capitals in place; reuses the
// buffer so a long run allocates nothing per line.
void PrepareLine(std::string_view line, std::string* work) {
  work->assign(text::Trimmed(line));
  std::string& s = *work;
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t len = text::CharLength(s, pos);
    if (len == 1 && s[pos] >= 'A' && s[pos] <= 'Z') s[pos] = static_cast<char>(s[pos] - 'A' + 'a');
    pos += len;
  }
}

void BuildLine(std::string_view prepared, const FieldSelection& selection, std::string* out) {
  auto fields = SplitRecordFields(prepared);
  out->clear();
  if (selection.ticked[0]) out->append(fields[0]);
  for (int k = 1; k < CompanyRecord::kFieldCount; ++k) {
    if (!selection.ticked[k]) continue;
    out->append(selection.separator);
    out->append(fields[k]);
  }
  // Only a one-byte separator is dropped, and nothing after it is cut.
  if (selection.separator.size() == 1 && !out->empty() && (*out)[0] == selection.separator[0]) {
    out->erase(0, 1);
  }
}

}  // namespace

std::array<std::string_view, CompanyRecord::kFieldCount> SplitRecordFields(std::string_view line) {
  std::array<std::string_view, CompanyRecord::kFieldCount> fields{};
  std::string_view rest = line;
  for (int k = 0; k < CompanyRecord::kFieldCount - 1; ++k) {
    std::size_t at = FindSeparator(rest);
    if (at == std::string_view::npos) break;  // fields k.. stay empty
    fields[k] = rest.substr(0, at);
    rest.remove_prefix(at + 1);
  }
  fields[CompanyRecord::kFieldCount - 1] = rest;
  return fields;
}

std::string ConvertFieldLine(std::string_view line, const FieldSelection& selection) {
  std::string work;
  std::string out;
  PrepareLine(line, &work);
  BuildLine(work, selection, &out);
  return out;
}

std::int64_t ConvertFieldList(const std::string& input_path, const std::string& output_path,
                              const FieldSelection& selection, ListEncoding encoding) {
  ListFileReader reader(input_path);
  io::CheckCanReplace(output_path);
  io::AtomicFileWriter writer(output_path);
  std::string line;
  std::string work;
  std::string out;
  std::int64_t count = 0;
  while (reader.Next(&line)) {
    if (encoding == ListEncoding::kGbk) {
      PrepareLine(line, &work);
    } else {
      PrepareLine(LineFromDisk(line, encoding), &work);
    }
    BuildLine(work, selection, &out);
    if (encoding != ListEncoding::kGbk) out = LineToDisk(out, encoding);
    out.append("\r\n");
    writer.Write(out);
    ++count;
  }
  writer.Commit();
  return count;
}

}  // namespace quorvana::tools
