// The one place where GBK byte strings of the core meet QString.
//
// Widgets, dialogs and the browser speak UTF-16; the core speaks GBK. Every
// crossing goes through these two functions, so a character GBK cannot hold
// turns into "?" in one known place (text::Utf8ToGbk) and nowhere else.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quorvana::browser {

QString FromGbk(std::string_view gbk);
std::string ToGbk(const QString& text);

}  // namespace quorvana::browser
