// convert and tidy-fax: the two list tools over files, without the window.
//
// List files are GBK, as the windows read and write them; a UTF-8 input is
// found and read as GBK with a note on stderr, and --utf8 reads and writes
// UTF-8 on purpose. An input that is no text is refused. --sep and --reject come from the UTF-8
// command line and are always converted to GBK.
#include <ostream>

#include "cli/commands.h"
#include "text/encoding.h"
#include "tools/fax_tidier.h"
#include "tools/field_converter.h"

namespace quorvana::cli {

namespace {

// Splits "a,b,c" at commas; an empty text gives no items.
std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

std::array<bool, CompanyRecord::kFieldCount> ParseFields(const std::string& text) {
  std::array<bool, CompanyRecord::kFieldCount> ticked{};
  for (const std::string& item : CommaList(text)) {
    if (item.size() != 1 || item[0] < '1' || item[0] > '9') {
      throw UsageError{"--fields takes field numbers 1 to 9 separated by commas, not '" + text +
                       "'"};
    }
    ticked[item[0] - '1'] = true;
  }
  return ticked;
}

tools::ListEncoding Encoding(const Arguments& args) {
  return args.Has("utf8") ? tools::ListEncoding::kUtf8 : tools::ListEncoding::kGbk;
}

// Without --utf8 a UTF-8 input is read as GBK and the output is GBK.
void TellUtf8Input(const std::string& path, std::ostream& err) {
  err << path << ": UTF-8 text, converted to GBK (--utf8 keeps UTF-8 in and out)\n";
}

void RequireInAndOut(const Arguments& args) {
  if (args.positional.size() != 2) throw UsageError{"needs an input file and an output file"};
}

class ConvertCommand final : public Command {
 public:
  const char* Name() const override { return "convert"; }
  std::vector<std::string> Options() const override { return {"fields", "sep"}; }
  const char* Help() const override {
    return "convert --fields LIST [--sep TEXT] [--utf8] IN OUT\n"
           "      write the fields LIST (e.g. 1,6; 1 company ... 9 address) of the\n"
           "      \"|\"-separated records in IN to OUT, joined by TEXT (default \"|\");\n"
           "      print the number of lines written";
  }
  std::vector<std::string> Flags() const override { return {"utf8"}; }
  int Run(const Arguments& args, std::ostream& out, std::ostream& err) override {
    if (!args.Has("fields")) throw UsageError{"--fields LIST is required"};
    RequireInAndOut(args);
    tools::FieldSelection selection;
    selection.ticked = ParseFields(args.Get("fields"));
    selection.separator = text::Utf8ToGbk(args.Get("sep", "|"));
    bool from_utf8 = false;
    std::int64_t count = tools::ConvertFieldList(args.positional[0], args.positional[1], selection,
                                                 Encoding(args), &from_utf8);
    if (from_utf8) TellUtf8Input(args.positional[0], err);
    out << count << "\n";
    return kExitOk;
  }
};

class TidyFaxCommand final : public Command {
 public:
  const char* Name() const override { return "tidy-fax"; }
  std::vector<std::string> Options() const override { return {"reject"}; }
  const char* Help() const override {
    return "tidy-fax [--reject CODE,CODE...] [--utf8] IN OUT\n"
           "      write the fax numbers of IN in one form to OUT, keeping those of 11\n"
           "      or 12 digits whose area code is not rejected (default 0999,0991);\n"
           "      print the number kept";
  }
  std::vector<std::string> Flags() const override { return {"utf8"}; }
  int Run(const Arguments& args, std::ostream& out, std::ostream& err) override {
    RequireInAndOut(args);
    std::vector<std::string> reject_list = tools::DefaultRejectList();
    if (args.Has("reject")) {
      reject_list.clear();
      for (const std::string& code : CommaList(args.Get("reject"))) {
        reject_list.push_back(text::Utf8ToGbk(code));
      }
    }
    tools::FaxTidier tidier;
    bool from_utf8 = false;
    std::size_t kept =
        tidier.Run(args.positional[0], args.positional[1], reject_list, Encoding(args), &from_utf8);
    if (from_utf8) TellUtf8Input(args.positional[0], err);
    out << kept << "\n";
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeConvertCommand() { return std::make_unique<ConvertCommand>(); }
std::unique_ptr<Command> MakeTidyFaxCommand() { return std::make_unique<TidyFaxCommand>(); }

}  // namespace quorvana::cli
