// The form of a company name that two reads of the same company share.
//
// Portals write one name in several ways: "ＡＢＣ机械（深圳）有限公司" and
// "abc 机械(深圳)有限公司". The key turns full-width letters and digits into
// ASCII, drops blanks and punctuation (ASCII and GBK symbol rows), and lowers
// letters; Chinese characters stay as they are. GBK in and out.
#pragma once

#include <string>
#include <string_view>

namespace quorvana::directory {

std::string CompanyNameKey(std::string_view gbk_name);

}  // namespace quorvana::directory
