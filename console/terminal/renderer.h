// Grid difference -> terminal bytes: pure, no I/O. It remembers what the terminal shows and
// sends only the cells that changed, with the fewest cursor moves and colour changes, after
// moving rows that scrolled with a scrolling region.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "capabilities.h"
#include "console/screen_grid.h"
#include "scroll_bands.h"

namespace console {

enum class ColourMode {
    Sixteen,    // the terminal's own 16 colours, in DOS order
    TrueColour  // the exact VGA palette as 24-bit colours
};

struct RenderOptions {
    bool utf8 = true;  // else ASCII look-alikes for frames, shades, arrows and letters
    ColourMode colours = ColourMode::Sixteen;
};

// From the environment: UTF-8 when the first of LC_ALL, LC_CTYPE and LANG that is set names
// UTF-8; 24-bit colour when COLORTERM says truecolor or 24bit, unless colourSetting is "16".
RenderOptions renderOptionsFor(const char* lcAll, const char* lcCtype, const char* lang, const char* colorTerm,
                               const char* colourSetting);

// The bytes that show one code page 437 byte in a cell.
void appendGlyph(std::string& out, std::uint8_t byte, bool utf8);

// The SGR parameters that select a DOS attribute from scratch ("0;37;40").
std::string sgrParameters(std::uint8_t attr, ColourMode colours);

// Row y as it is left on the normal screen after the program: in its colours, but with grey
// on black, the start-up colours, as the terminal's own; trailing blanks on black left out;
// the colours reset at its end. No line end.
std::string normalScreenRow(const ScreenGrid& grid, int y, const RenderOptions& options);

class Renderer {
public:
    explicit Renderer(RenderOptions options, TerminalCapabilities capabilities = {});

    // Brings a terminal that shows what the last update sent up to the grid and cursor.
    // Empty when nothing changed. One synchronized update otherwise.
    std::string update(const ScreenGrid& grid, CursorState cursor);
    // The terminal's screen and modes are unknown (after a resize, a stop, taking the
    // screen): the next update clears it and draws every cell.
    void invalidate();
    // The short notice shown instead of the screen while the window is too small.
    std::string smallWindowNotice();
    // Erasing to the line end, and colouring the rows a scroll brings in, only where the grid
    // spans the terminal's width.
    void setTerminalWidth(int columns);
    const RenderOptions& options() const { return opts; }

private:
    struct Pen {
        int foreground = -1;  // -1: unknown
        int background = -1;
        bool blink = false;
    };

    void moveTo(std::string& out, int x, int y);
    void setPen(std::string& out, int foreground, int background, bool blink);
    void setBackground(std::string& out, int background);
    void moveScrolledRows(std::string& out, const ScreenGrid& wanted);
    void scroll(std::string& out, const ScrollBand& band, const ScreenGrid& wanted);
    void drawDifferences(std::string& out, const ScreenGrid& wanted);
    void drawRow(std::string& out, const ScreenGrid& wanted, int y);
    int moveCost(int x, int y) const;
    bool fillsScrolledRows() const { return caps.backgroundErase && terminalWidth == screenWidth; }

    RenderOptions opts;
    TerminalCapabilities caps;
    ScreenGrid shown;
    bool known = false;        // shown holds what the terminal shows
    int cursorX = 0;           // 0: the terminal's cursor position is unknown
    int cursorY = 0;
    int cursorVisible = -1;    // -1 unknown, 0 hidden, 1 shown
    Pen pen;
    int terminalWidth = screenWidth;
};

}  // namespace console
