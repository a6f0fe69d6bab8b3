// File-system paths and QString: the one conversion between them.
//
// A path in the core is a std::string of the bytes the kernel takes; on
// Linux file names are UTF-8, so a path is never GBK text and must not go
// through FromGbk/ToGbk. Every widget, dialog and message that shows or takes
// a path converts it here.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quorvana::browser {

// The path's bytes as a file name Qt shows and opens.
QString PathToQString(std::string_view path);
// A file name from Qt as the bytes the core opens.
std::string QStringToPath(const QString& path);

}  // namespace quorvana::browser
