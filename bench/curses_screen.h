// ncurses as a yardstick: the same frames put on a curses screen whose terminal is a file,
// and the bytes its doupdate sends for each.
#pragma once

#include <cstddef>
#include <cstdio>

#include "console/screen_grid.h"

struct screen;

class CursesScreen {
public:
    // A curses screen of 80 x 25 for the terminfo entry `term` (UTF-8, the 16 colours).
    explicit CursesScreen(const char* term);
    ~CursesScreen();
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // Puts every cell, places or hides the cursor, runs doupdate; returns the bytes it sent.
    std::size_t show(const console::ScreenGrid& grid, console::CursorState cursor);

private:
    std::size_t sentSoFar();

    std::FILE* output;
    std::FILE* input;
    screen* curses;
    std::size_t counted = 0;
    int cursorShown = -1;
};
