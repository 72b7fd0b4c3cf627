// The renderer's bytes fed straight into libvterm: after any series of updates the emulator
// shows exactly the grid, whatever cursor moves and erases the renderer chose.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <random>
#include <string>

#include "console/code_page.h"
#include "console/terminal/renderer.h"

namespace {

using console::Cell;
using console::ColourMode;
using console::CursorState;
using console::Renderer;
using console::RenderOptions;
using console::ScreenGrid;
using console::TerminalCapabilities;

constexpr std::array<int, 8> ansiOfDos = {0, 4, 2, 6, 1, 5, 3, 7};

class Emulator {
public:
    explicit Emulator(int columns) : width(columns) {
        vt = vterm_new(25, columns);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
        // What the terminal backend sets when it takes the screen: autowrap off.
        feed("\x1b[?7l");
    }
    ~Emulator() { vterm_free(vt); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    // "" when every cell shows the grid's cell, else the first cells that differ.
    std::string differences(const ScreenGrid& grid) const {
        std::string found;
        auto note = [&found](int x, int y) {
            if (found.size() >= 200) return;
            found += '(';
            found += std::to_string(x);
            found += ',';
            found += std::to_string(y);
            found += ") ";
        };
        for (int y = 1; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, VTermPos{y - 1, x - 1}, &cell);
                const Cell& want = grid.at(x, y);
                char32_t glyph = console::displayGlyph(want.ch);
                char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
                int bg = ansiOfDos[static_cast<std::size_t>(console::backgroundOf(want.attr))];
                int fgDos = console::foregroundOf(want.attr);
                int fg = fgDos >= 8 ? 8 + ansiOfDos[static_cast<std::size_t>(fgDos - 8)]
                                    : ansiOfDos[static_cast<std::size_t>(fgDos)];
                bool bgOk = VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
                            cell.bg.indexed.idx == bg;
                bool blank = glyph == U' ';
                bool fgOk = blank || (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) &&
                                      cell.fg.indexed.idx == fg);
                bool blinkOk = blank || (cell.attrs.blink != 0) == console::blinks(want.attr);
                if (shown != glyph || !bgOk || !fgOk || !blinkOk) note(x, y);
            }
            // Past the grid a wider terminal stays blank in its own colours.
            for (int x = 81; x <= width; ++x) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, VTermPos{y - 1, x - 1}, &cell);
                if (cell.chars[0] > U' ' || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) note(x, y);
            }
        }
        return found;
    }

    std::pair<int, int> cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return {pos.col + 1, pos.row + 1};
    }

private:
    int width;
    VTerm* vt;
    VTermScreen* screen;
};

// One random change of the kind programs make: a run of text, a run of blanks, a filled box,
// a colour change, a cleared screen.
void mutate(ScreenGrid& grid, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto attr = [&] { return static_cast<std::uint8_t>(pick(0, 255)); };
    switch (pick(0, 9)) {
    case 0:
        grid.fill(Cell{' ', attr()});
        break;
    case 1:
    case 2: {
        int y = pick(1, 25);
        int x = pick(1, 80);
        std::uint8_t a = attr();
        for (int n = pick(1, 80); n > 0 && x <= 80; --n, ++x) grid.at(x, y) = Cell{' ', a};
        break;
    }
    case 3: {
        int top = pick(1, 25), left = pick(1, 80);
        int bottom = pick(top, 25), right = pick(left, 80);
        std::uint8_t a = attr();
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                grid.at(x, y) = Cell{y == top || y == bottom ? std::uint8_t{0xCD} : std::uint8_t{' '}, a};
        break;
    }
    case 4: {
        int y = pick(1, 25);
        for (int x = pick(1, 80); x <= 80; x += pick(1, 4)) grid.at(x, y).attr = attr();
        break;
    }
    default: {
        int y = pick(1, 25);
        int x = pick(1, 80);
        std::uint8_t a = attr();
        for (int n = pick(1, 30); n > 0 && x <= 80; --n, ++x)
            grid.at(x, y) = Cell{static_cast<std::uint8_t>(pick(0, 255)), pick(0, 3) ? a : attr()};
    }
    }
}

// A band of rows moved up or down by 1 to 24 rows, as a list or a text scrolls, with new rows
// of text where it moved away from.
void shiftBand(ScreenGrid& grid, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int distance = pick(1, 24);
    int top = pick(1, 25 - distance);
    int bottom = pick(top + distance, 25);
    ScreenGrid before = grid;
    bool up = pick(0, 1) == 1;
    for (int y = top; y <= bottom; ++y) {
        int from = up ? y + distance : y - distance;
        for (int x = 1; x <= 80; ++x) {
            if (from >= top && from <= bottom) {
                grid.at(x, y) = before.at(x, from);
            } else {
                auto a = static_cast<std::uint8_t>(pick(0, 3) ? 0x1F : pick(0, 255));
                grid.at(x, y) = Cell{static_cast<std::uint8_t>(x < pick(10, 80) ? pick('a', 'z') : ' '), a};
            }
        }
    }
}

// True when the bytes erase cells with EL or ECH, which leave the default colours where the
// terminal has no background-colour erase.
bool erasesCells(std::string_view bytes) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end != std::string_view::npos && (bytes[end] == 'K' || bytes[end] == 'X')) return true;
    }
    return false;
}

struct Series {
    int columns = 80;
    TerminalCapabilities capabilities{};
    bool bands = false;  // mostly moved bands, among the other changes
};

// Runs 300 updates and returns how many of them moved rows with a scrolling region.
int runSeries(const Series& series, unsigned seed) {
    std::mt19937 random(seed);
    Emulator emulator(series.columns);
    Renderer renderer(RenderOptions{true, ColourMode::Sixteen}, series.capabilities);
    renderer.setTerminalWidth(series.columns);
    ScreenGrid grid;
    int scrolled = 0;
    for (int step = 0; step < 300; ++step) {
        for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n) {
            if (series.bands && std::uniform_int_distribution<int>(0, 2)(random) != 0)
                shiftBand(grid, random);
            else
                mutate(grid, random);
        }
        CursorState cursor{std::uniform_int_distribution<int>(1, 80)(random),
                           std::uniform_int_distribution<int>(1, 25)(random), step % 3 != 0};
        std::string bytes = renderer.update(grid, cursor);
        if (bytes.find("\x1b[r") != std::string::npos) ++scrolled;
        if (!series.capabilities.backgroundErase) {
            EXPECT_FALSE(erasesCells(bytes)) << "step " << step;
        }
        emulator.feed(bytes);
        EXPECT_EQ(emulator.differences(grid), "") << "step " << step;
        if (cursor.visible) {
            EXPECT_EQ(emulator.cursor(), std::make_pair(cursor.x, cursor.y)) << "step " << step;
        }
        EXPECT_EQ(renderer.update(grid, cursor), "") << "step " << step;
        if (::testing::Test::HasFailure()) break;
    }
    return scrolled;
}

TEST(RendererOnEmulator, AnySeriesOfUpdatesShowsTheGrid) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runSeries(Series{}, seed);
    }
}

TEST(RendererOnEmulator, WiderTerminalShowsTheGridAtTheTopLeft) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runSeries(Series{.columns = 120}, seed);
    }
}

TEST(RendererOnEmulator, BandsMovedUpAndDownShowTheGridOnEveryKindOfTerminal) {
    const struct {
        const char* name;
        Series series;
    } kinds[] = {
        {"xterm", {}},
        {"no background erase, ECH, SU or SD", {.capabilities = {false, false, false}}},
        {"background erase without ECH", {.capabilities = {true, false, true}}},
        {"wider", {.columns = 120, .bands = true}},
    };
    for (const auto& kind : kinds) {
        Series series = kind.series;
        series.bands = true;
        int scrolled = 0;
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
            scrolled += runSeries(series, seed);
        }
        // The series must have exercised the scrolling region, not only rewritten rows.
        EXPECT_GT(scrolled, 100) << kind.name;
    }
}

}  // namespace
