// The program's icon: pages of text under a magnifying glass, 32 x 32.
//
// Drawn in code, so there is no picture file to keep in step with it. Used
// for the windows (set it as the application's window icon) and the tray.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorvana::gui {

// The icon drawn at `size` x `size` pixels on a transparent ground.
QPixmap DrawProgramIcon(int size = 32);

// The 32 x 32 drawing, with a 16 x 16 one for small title bars and trays.
QIcon ProgramWindowIcon();

}  // namespace quorvana::gui
