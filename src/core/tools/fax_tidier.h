// The fax-number tidier: brings fax numbers written in mixed styles into one
// form (digits with a leading "0") and keeps those of 11 or 12 bytes whose
// area code is not rejected.
//
// FaxTidier owns the two lists of a tidier window: SourceLines (the last
// input, held whole) and KeptNumbers (the last result). Both live as long as
// the tidier. The input is read whole before anything is written, so the
// input file may also be the output file. Not thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/list_file.h"

namespace quorvana::tools {

// The candidate number for one trimmed, non-empty line, as GBK bytes.
std::string TidyFaxNumber(std::string_view s);

// True when `number` has 11 or 12 bytes and its first four bytes equal no
// line of `reject_list` (ASCII case ignored; a line is compared whole).
bool KeepFaxNumber(std::string_view number, const std::vector<std::string>& reject_list);

// The initial reject list: area codes that are not real ones.
std::vector<std::string> DefaultRejectList();

class FaxTidier {
 public:
  // Reads `input_path` whole, tidies every line and replaces `output_path`
  // with the kept numbers (CR LF after each; 0 bytes when none). Returns
  // the number kept. Throws Error "Cannot open file <name>" leaving both
  // lists as they were, or "Cannot create file <name>" with KeptNumbers
  // already holding the new result. `reject_list` lines are GBK. An input
  // that is no text is refused (Error(NotTextMessage)) with both lists as
  // they were; with kGbk a UTF-8 input is read as GBK and
  // *converted_from_utf8 set, kUtf8 reads and writes UTF-8.
  std::size_t Run(const std::string& input_path, const std::string& output_path,
                  const std::vector<std::string>& reject_list,
                  ListEncoding encoding = ListEncoding::kGbk, bool* converted_from_utf8 = nullptr);

  const std::vector<std::string_view>& SourceLines() const { return source_lines_; }
  // The kept numbers, made from the output text on each call.
  std::vector<std::string> KeptNumbers() const;
  std::size_t KeptCount() const { return kept_count_; }

 private:
  void Save(const std::string& output_path, ListEncoding encoding) const;

  // The input text; source_lines_ are views into it, which keeps a large
  // list at about the size of the file.
  ListText source_text_;
  std::vector<std::string_view> source_lines_;
  // The kept numbers as the output file holds them, each followed by CR LF:
  // one buffer instead of a string per number.
  std::string kept_text_;
  std::size_t kept_count_ = 0;
};

}  // namespace quorvana::tools
