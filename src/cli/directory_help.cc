// The help text of directory, apart from the command itself: quorvana-cli
// lists it without loading the directory's libraries.
#include "cli/commands.h"

namespace quorvana::cli {

const char* DirectoryHelp() {
  return "directory stats | search TEXT [--count] | export --format FORMAT [FILTERS] OUT\n"
         "          | import FILE...\n"
         "      the company directory (directory.db in the data folder): its counts;\n"
         "      the companies whose name, contact, telephone, mobile, fax or address\n"
         "      holds TEXT, as \"|\" list lines (GBK) or their number; an export in\n"
         "      first-seen order (FORMAT list, csv, xlsx, column1..column5; FILTERS\n"
         "      --portal NAME --keyword TEXT --region TEXT --has-mobile --has-fax\n"
         "      --since YYYY-MM-DD); \"|\" lists taken in, one source a line";
}

}  // namespace quorvana::cli
