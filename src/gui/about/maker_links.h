// The maker's further addresses, shown only by the about box's links.
//
// The home page, the contact mail and the title live in gui/maker_info.h;
// these are the about box's own: the main site that the first link shows and
// opens, the forum that the home-page link opens (the home page itself is
// what the toolbar's "主页" opens), and the sales mail behind the QQ and
// telephone line.
#pragma once

#include <QString>

namespace quorvana::gui {

inline QString MakerMainSite() { return QStringLiteral("http://www.miravelt.example.com"); }
inline QString MakerForum() { return QStringLiteral("http://bbs.miravelt.example.com"); }
inline QString MakerSalesMail() { return QStringLiteral("mailto:sales@miravelt.example.com"); }
inline QString MakerQq() { return QStringLiteral("55501990"); }
inline QString MakerPhone() { return QStringLiteral("010-5555-0199"); }

}  // namespace quorvana::gui
