// Fuzz target: the two list tools, line by line and over whole files.
//
// Input: a byte choosing the ticked fields and the list encoding, a
// separator, then the list file's text. Properties: a tidied number is at
// most one byte longer than its line, and a kept one has 11 or 12 bytes; a
// line's fields, joined again, split into the same fields; a converted line
// is bounded by its line and the separators; and the file converter, which
// works on blocks of lines, writes what the line converter gives line by line.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "io/error.h"
#include "text/gbk_text.h"
#include "tools/fax_tidier.h"
#include "tools/field_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  using namespace quorvana::tools;
  static const std::vector<std::string> reject_list = DefaultRejectList();
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choice = input.TakeByte();
  FieldSelection selection;
  for (int k = 0; k < CompanyRecord::kFieldCount; ++k) {
    selection.ticked[static_cast<std::size_t>(k)] = ((choice >> (k % 8)) & 1) != 0;
  }
  selection.separator = std::string(input.TakeString(8));
  const ListEncoding encoding = (input.TakeByte() & 1) ? ListEncoding::kUtf8 : ListEncoding::kGbk;
  const std::string_view list = input.Rest();

  for (const std::string& line : text::SplitLines(list)) {
    const std::string_view trimmed = text::Trimmed(line);
    if (!trimmed.empty()) {
      const std::string number = TidyFaxNumber(trimmed);
      fuzz::Check(number.size() <= trimmed.size() + 1, "a tidied number longer than its line");
      fuzz::Check(!KeepFaxNumber(number, reject_list) || number.size() == 11 || number.size() == 12,
                  "a kept number of another length");
    }
    const std::string converted = ConvertFieldLine(line, selection);
    fuzz::Check(converted.size() <=
                    trimmed.size() + selection.separator.size() * (CompanyRecord::kFieldCount - 1),
                "a converted line longer than its fields and separators");
    const std::string lowered = text::AsciiLower(trimmed);
    const auto fields = SplitRecordFields(lowered);
    std::string joined(fields[0]);
    for (int k = 1; k < CompanyRecord::kFieldCount; ++k) {
      joined += '|';
      joined += fields[static_cast<std::size_t>(k)];
    }
    fuzz::Check(SplitRecordFields(joined) == fields, "joined fields split otherwise");
  }

  const std::string input_path = fuzz::WriteScratchFile("list.txt", list);
  const std::string output_path = fuzz::ScratchFolder() + "out.txt";
  try {
    FaxTidier tidier;
    const std::size_t kept = tidier.Run(input_path, output_path, reject_list, encoding);
    fuzz::Check(kept == tidier.KeptNumbers().size(), "kept count and kept numbers disagree");
  } catch (const Error&) {
    // An input that is no text is refused.
  }
  try {
    bool converted_from_utf8 = false;
    ConvertFieldList(input_path, output_path, selection, encoding, &converted_from_utf8);
    if (encoding == ListEncoding::kGbk && !converted_from_utf8) {
      // Lines end at LF; the last one may lack it.
      std::string expected;
      std::string_view rest = list;
      while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        expected += ConvertFieldLine(rest.substr(0, end), selection) + "\r\n";
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
      std::ifstream in(output_path, std::ios::binary);
      const std::string written((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
      fuzz::Check(written == expected, "the file converter and the line converter disagree");
    }
  } catch (const Error&) {
    // An input that is no text is refused.
  }
  return 0;
}
