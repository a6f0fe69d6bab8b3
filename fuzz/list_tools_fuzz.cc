// Fuzz target: the two list tools, line by line and over whole files.
//
// Input: a byte choosing the ticked fields and the list encoding, a
// separator, then the list file's text.
#include <cstddef>
#include <cstdint>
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
      KeepFaxNumber(number, reject_list);
    }
    ConvertFieldLine(line, selection);
    SplitRecordFields(text::AsciiLower(trimmed));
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
    ConvertFieldList(input_path, output_path, selection, encoding);
  } catch (const Error&) {
  }
  return 0;
}
