// Compiled with -fexec-charset=GBK, as a file is until its last plain
// Chinese literal is gone: its _gbk literals must give the same bytes.
#include <string>

#include "text/gbk_literal.h"

namespace quorvana::text {

using namespace literals;

const std::string& KeywordFromGbkCompiledFile() { return "深圳 机械"_gbk; }

}  // namespace quorvana::text
