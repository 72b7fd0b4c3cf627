// The screen of the console demo, drawn through TextConsole: the same code draws it on the
// real terminal in the demo program and on the scripted console in the tests that compare.
#pragma once

#include <string_view>

#include "console/text_console.h"

namespace e2e {

// Title, every colour pair, blink, the whole code page, a frame, and the cursor at (40, 23).
void drawDemoScreen(console::TextConsole& screen);

// Row 24: "key <count>: <bytes>", the cursor back at (40, 23).
void showKey(console::TextConsole& screen, int count, std::string_view bytes);

}  // namespace e2e
