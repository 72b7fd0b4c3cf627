// The ncurses side of the byte comparison. curses.h stays in this file: its macros name
// common words (clear, erase, refresh).
#define NCURSES_WIDECHAR 1
#include "curses_screen.h"

#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "console/code_page.h"

namespace {

// DOS numbers colours with blue in bit 0 and red in bit 2, while curses follows the ANSI order
// with the two swapped: DOS 1 becomes 4, DOS 3 becomes 6, and 2, 5 and 7 stay.
constexpr int ansiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Pair 0 is reserved by curses, so numbering starts at 1. Attribute 0x1F (foreground 15,
// background 1) gives 1 + 15 + 16 = 32; the highest is 1 + 15 + 112 = 128.
short pairOf(int foreground, int background) { return static_cast<short>(1 + foreground + 16 * background); }

}  // namespace

CursesScreen::CursesScreen(const char* term) {
    // Must come before newterm, or curses would not encode wide characters as UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    // The file has no window size: curses takes it from these.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    output = std::tmpfile();
    input = std::fopen("/dev/null", "r");
    if (output == nullptr || input == nullptr) throw std::runtime_error("no temporary file for curses");
    curses = newterm(term, output, input);
    if (curses == nullptr) throw std::runtime_error(std::string("curses does not know ") + term);
    start_color();
    // Bit 3 of the foreground is brightness and passes through unchanged: DOS 9 becomes 4 + 8 =
    // 12.
    for (int background = 0; background < 8; ++background)
        for (int foreground = 0; foreground < 16; ++foreground)
            init_pair(pairOf(foreground, background),
                      static_cast<short>(ansiOfDos[foreground & 7] + (foreground & 8)),
                      static_cast<short>(ansiOfDos[background]));
}

CursesScreen::~CursesScreen() {
    // endwin still writes to the terminal, so both files stay open until the screen is deleted.
    endwin();
    delscreen(curses);
    std::fclose(output);
    std::fclose(input);
}

// The flush comes first because lseek on the descriptor sees only what has left the stdio buffer.
std::size_t CursesScreen::sentSoFar() {
    std::fflush(output);
    off_t end = lseek(fileno(output), 0, SEEK_END);
    return end < 0 ? 0 : static_cast<std::size_t>(end);
}

std::size_t CursesScreen::show(const console::ScreenGrid& grid, console::CursorState cursor) {
    for (int y = 1; y <= console::screenHeight; ++y) {
        for (int x = 1; x <= console::screenWidth; ++x) {
            const console::Cell& cell = grid.at(x, y);
            bool blank = cell.ch == 0x00 || cell.ch == 0xFF;
            wchar_t text[2] = {static_cast<wchar_t>(blank ? U' ' : console::displayGlyph(cell.ch)), 0};
            cchar_t put{};
            setcchar(&put, text, console::blinks(cell.attr) ? A_BLINK : A_NORMAL,
                     pairOf(console::foregroundOf(cell.attr), console::backgroundOf(cell.attr)), nullptr);
            // The bottom-right cell is put although the cursor cannot move past it.
            mvwadd_wch(stdscr, y - 1, x - 1, &put);
        }
    }
    // cursorShown starts at -1, so the first frame sets the visibility whichever it is.
    int shown = cursor.visible ? 1 : 0;
    if (shown != cursorShown) curs_set(shown);
    cursorShown = shown;
    // With the cursor hidden, curses may leave it wherever drawing ended and save the move.
    leaveok(stdscr, cursor.visible ? FALSE : TRUE);
    if (cursor.visible) wmove(stdscr, cursor.y - 1, cursor.x - 1);
    wnoutrefresh(stdscr);
    doupdate();
    std::size_t total = sentSoFar();
    // Bytes written before the first call, while counted is still 0, are charged to the first
    // frame.
    std::size_t sent = total - counted;
    counted = total;
    return sent;
}
