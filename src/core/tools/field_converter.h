// The field-selection converter: picks the ticked fields out of a list of
// "|"-separated full company records and joins them with a chosen separator.
//
// Input lines hold the nine CompanyRecord fields in record order. Every byte
// of a line is kept, however long it is; a double-byte GBK character is one
// unit, so its trail byte is never lowered and never read as "|". The file is
// streamed: one line is held at a time. Stateless; safe to call from any
// thread for distinct files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "results/company_record.h"
#include "tools/list_file.h"

namespace quorvana::tools {

struct FieldSelection {
  // ticked[k] selects field k + 1 (company_name first, address last).
  std::array<bool, CompanyRecord::kFieldCount> ticked{};
  // GBK text of any length, possibly empty.
  std::string separator = "|";
};

// The nine fields of an already trimmed and lowered line, as views into it.
// Fields 1 to 8 end at the next "|"; field 9 is whatever is left, separators
// included. Missing fields are empty; a line without "|" is all field 9.
std::array<std::string_view, CompanyRecord::kFieldCount> SplitRecordFields(std::string_view line);

// The output line for one input line (without its line end): trimmed, ASCII
// capitals lowered, ticked fields joined; a leading one-byte separator is
// dropped.
std::string ConvertFieldLine(std::string_view line, const FieldSelection& selection);

// Converts `input_path` into `output_path` (CR LF after every line) and
// returns the number of lines written. The output replaces the target only
// when complete, so the input may also be the output. Throws Error with the
// run-time's message when the input cannot be read or the output written,
// and Error(NotTextMessage) when the input is no GBK or UTF-8 text; the
// target is then untouched.
//
// With kGbk a UTF-8 input (see list_text_check.h) is read as GBK and
// *converted_from_utf8 set, so the caller can tell the user; the output is
// GBK either way. kUtf8 reads and writes UTF-8. Reads and writes go in
// blocks of 1 MiB; memory stays flat at any file size.
std::int64_t ConvertFieldList(const std::string& input_path, const std::string& output_path,
                              const FieldSelection& selection,
                              ListEncoding encoding = ListEncoding::kGbk,
                              bool* converted_from_utf8 = nullptr);

}  // namespace quorvana::tools
