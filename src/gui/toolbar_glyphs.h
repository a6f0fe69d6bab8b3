// The toolbar's glyphs, drawn in code: 16 x 16, a normal and a disabled state.
//
// Drawn rather than shipped as images, so the program carries no picture
// files and every glyph stays crisp at any device pixel ratio.
#pragma once

#include <QIcon>

namespace quorvana::gui {

enum class Glyph {
  kLogin,
  kSearch,
  kStop,
  kSave,
  kMobile,
  kFax,
  kWebSite,
  kProgress,
  kHomePage,
  kAbout,
  kExit,
};

// Normal state in colour, disabled state in grey.
QIcon GlyphIcon(Glyph glyph);

}  // namespace quorvana::gui
