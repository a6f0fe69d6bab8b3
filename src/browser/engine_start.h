// What a program that shows the browser engine does before its
// QApplication: the window, and the tests and drivers that start it as the
// window does.
#pragma once

namespace quorvana::browser {

// Chromium cannot start its sandbox as root: only there, and only when the
// user has not decided, the engine runs without it. The engine's views share
// their GL contexts, which Qt requires before the application exists.
void PrepareEngineStart();

}  // namespace quorvana::browser
