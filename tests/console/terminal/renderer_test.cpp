// The renderer: the bytes sent for small changes, checked byte for byte.
#include "console/terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::Cell;
using console::ColourMode;
using console::CursorState;
using console::Renderer;
using console::RenderOptions;
using console::ScreenGrid;
using console::TerminalCapabilities;

// Private mode 2026 is synchronized output: a terminal that supports it holds back drawing between
// the two and shows the update in one go.
constexpr std::string_view syncStart = "\x1b[?2026h";
constexpr std::string_view syncEnd = "\x1b[?2026l";

// Wraps the expected bytes of an update that sends something. An update with no changes is
// compared with "" instead, as it must not send even an empty pair.
std::string synced(std::string_view body) { return std::string(syncStart) + std::string(body) + std::string(syncEnd); }

// An attribute holds the foreground in the low four bits, the background in the next three and
// blink in the top one, so 0x07 is light grey on black.
ScreenGrid blankGrid(std::uint8_t attr = 0x07) {
    ScreenGrid grid;
    grid.fill(Cell{' ', attr});
    return grid;
}

// Coordinates count from 1 and the text is code page 437 bytes, one cell each, so UTF-8 text must
// not be passed here. Nothing wraps at column 80; callers keep the text inside the row.
void put(ScreenGrid& grid, int x, int y, std::string_view text, std::uint8_t attr) {
    for (char c : text) grid.at(x++, y) = Cell{static_cast<std::uint8_t>(c), attr};
}

// A hidden cursor is left where the drawing ended rather than moved to this position. That is why
// expected strings in later updates can open with a short move such as a bare CR.
constexpr CursorState hidden{1, 1, false};

// A renderer that has drawn a blank grey-on-black screen with the cursor hidden.
struct Drawn {
    explicit Drawn(RenderOptions options = {}, TerminalCapabilities capabilities = {})
        : renderer(options, capabilities) {
        // The bytes of the first paint are thrown away; what counts is that the renderer now knows
        // the screen. The grid member is already filled here, since both members are initialised
        // before the constructor body runs.
        renderer.update(grid, hidden);
    }
    Renderer renderer;
    ScreenGrid grid = blankGrid();
};

TEST(Renderer, FirstUpdateClearsAndFillsEveryRow) {
    Renderer renderer(RenderOptions{});
    // Each row is filled by setting the background once and erasing to the line end. The erase
    // leaves the cursor in column 1, so one line feed is enough to reach the next row, 24 times
    // for 25 rows.
    std::string expected = "\x1b[0m\x1b[H\x1b[2J\x1b[40m\x1b[K";
    for (int y = 2; y <= 25; ++y) expected += "\n\x1b[K";
    expected += "\x1b[H\x1b[?25h";
    EXPECT_EQ(renderer.update(blankGrid(), CursorState{1, 1, true}), synced(expected));
}

TEST(Renderer, NothingChangedSendsNothing) {
    Drawn drawn;
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), "");
    put(drawn.grid, 5, 5, "abc", 0x1E);
    drawn.renderer.update(drawn.grid, hidden);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), "");
}

TEST(Renderer, OneCellGoesOutWithItsColours) {
    Drawn drawn;
    put(drawn.grid, 10, 5, "A", 0x1E);
    // In 0x1E the foreground 14 is bright yellow, 93, and the background 1 is blue, 44. The grid
    // takes column then row, the terminal row then column, so (10, 5) is sent as 5;10.
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[5;10H\x1b[93;44mA"));
}

TEST(Renderer, ARunIsOneMoveAndItsText) {
    Drawn drawn;
    // Black background is still set from the first paint, so the foreground 37 is the only colour
    // sent.
    put(drawn.grid, 3, 2, "Hello", 0x07);
    // From the last row of the first paint, the shortest way to (3, 2) is absolute.
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[2;3H\x1b[37mHello"));
}

TEST(Renderer, ColourChangeOnlySendsOnlyTheChangedParameter) {
    Drawn drawn;
    put(drawn.grid, 1, 1, "XY", 0x17);
    drawn.renderer.update(drawn.grid, hidden);
    // From 0x17 to 0x1C the background stays blue, so 91 goes out alone. The cursor is still on
    // row 1, and CR is the cheapest way back to column 1.
    put(drawn.grid, 1, 1, "XY", 0x1C);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\r\x1b[91mXY"));
    // 0x9C is 0x1C with the blink bit added, so parameter 5 is enough and no reset is needed.
    put(drawn.grid, 1, 1, "X", 0x9C);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\r\x1b[5mX"));
}

TEST(Renderer, ShortUnchangedGapIsRewrittenNotJumped) {
    Drawn drawn;
    put(drawn.grid, 1, 3, "abc", 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    // The b in the middle is unchanged, but sending it again costs one byte where a move to column
    // 3 costs four. Further down, the gap up to column 60 is long enough for the move to win.
    put(drawn.grid, 1, 3, "xbz", 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\rxbz"));
    put(drawn.grid, 1, 3, "abc", 0x07);
    put(drawn.grid, 60, 3, "q", 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\rabc\x1b[60Gq"));
}

TEST(Renderer, BlankRunsAreErased) {
    Drawn drawn;
    put(drawn.grid, 1, 4, "0123456789ABCDEF", 0x07);
    put(drawn.grid, 40, 4, "tail", 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    // Fourteen blanks would take 14 bytes and the erase takes 5. The erase does not advance the
    // cursor, so it stays in column 2, and the next update has to move from there.
    put(drawn.grid, 2, 4, std::string(14, ' '), 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[2G\x1b[14X"));
    put(drawn.grid, 41, 4, "  ", 0x07);
    // Two blanks cost less as blanks than as an erase.
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[41G  "));
}

TEST(Renderer, BlanksToTheLineEndAreOneErase) {
    Drawn drawn;
    put(drawn.grid, 1, 7, std::string(80, '#'), 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    // Columns 21 to 80 are blank, and erasing to the line end takes three bytes where a counted
    // erase of 60 takes five.
    put(drawn.grid, 21, 7, std::string(60, ' '), 0x07);
    // Past the last column the cursor's column is lost, its row is not.
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[21G\x1b[K"));
}

TEST(Renderer, WiderTerminalIsNeverErasedPastTheGrid) {
    Drawn drawn;
    // On 120 columns an erase to the line end would also clear columns 81 to 120, which are not
    // the grid's, so the erase is counted: 80 - 20 = 60 cells.
    drawn.renderer.setTerminalWidth(120);
    put(drawn.grid, 1, 7, std::string(80, '#'), 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    put(drawn.grid, 21, 7, std::string(60, ' '), 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[21G\x1b[60X"));
}

TEST(Renderer, WithoutBackgroundEraseBlanksAreWritten) {
    // The flags are background erase, character erase and scroll by count. Without the first, an
    // erased cell may not take the current background, so the 60 blanks are sent as spaces.
    Drawn drawn(RenderOptions{}, TerminalCapabilities{false, false, false});
    put(drawn.grid, 1, 7, std::string(80, '#'), 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    put(drawn.grid, 21, 7, std::string(60, ' '), 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[21G" + std::string(60, ' ')));
}

TEST(Renderer, WithoutEchOnlyTheLineEndIsErased) {
    Drawn drawn(RenderOptions{}, TerminalCapabilities{true, false, true});
    put(drawn.grid, 1, 7, std::string(80, '#'), 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    // The first blank run ends before column 80, so it needs spaces when character erase is
    // missing; the second reaches the last column and can use the line erase.
    put(drawn.grid, 11, 7, std::string(20, ' '), 0x07);
    put(drawn.grid, 61, 7, std::string(20, ' '), 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[11G" + std::string(20, ' ') + "\x1b[61G\x1b[K"));
}

// Space, byte 0 and byte 0xff all look empty, so their foreground and blink bits cannot be seen.
// All these attributes have a black background like the screen, and nothing is sent.
TEST(Renderer, BlankCellsDifferOnlyInBackground) {
    Drawn drawn;
    put(drawn.grid, 1, 1, "   ", 0x0E);
    put(drawn.grid, 4, 1, std::string(1, '\0'), 0x8F);
    put(drawn.grid, 5, 1, "\xff", 0x01);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), "");
}

// Rows 3 to 22 of a text on blue, starting with line `first`.
ScreenGrid textPage(int first) {
    ScreenGrid grid = blankGrid(0x17);
    for (int y = 3; y <= 22; ++y) put(grid, 5, y, "Line " + std::to_string(first + y - 3) + " of the text", 0x1E);
    return grid;
}

// The terminal's state after a text page from line 1, drawn on a terminal of the given kind.
struct DrawnText {
    explicit DrawnText(TerminalCapabilities capabilities = {}, int columns = 80) : renderer(RenderOptions{}, capabilities) {
        renderer.setTerminalWidth(columns);
        renderer.update(textPage(1), hidden);
    }
    Renderer renderer;
};

TEST(Renderer, RowsMovedUpAreScrolledInARegion) {
    DrawnText drawn;
    // Region 3-22, one row up, region reset (the cursor goes home), the new last row.
    EXPECT_EQ(drawn.renderer.update(textPage(2), hidden),
              synced("\x1b[3;22r\x1b[S\x1b[r\x1b[22;5HLine 21 of the text"));
    EXPECT_EQ(drawn.renderer.update(textPage(5), hidden),
              synced("\x1b[3;22r\x1b[3S\x1b[r\x1b[20;5HLine 22 of the text\n\x1b[5GLine 23 of the text\n\x1b[5GLine 24 of the text"));
}

TEST(Renderer, RowsMovedDownAreScrolledWithReverseIndexWithoutSd) {
    // With the third flag off a count cannot be used. Reverse index scrolls the region down when
    // the cursor is on its top row, so the cursor has to be brought to row 3 first.
    DrawnText drawn(TerminalCapabilities{true, true, false});
    drawn.renderer.update(textPage(3), hidden);
    // From home to the region's top by two line feeds, then one reverse index.
    EXPECT_EQ(drawn.renderer.update(textPage(2), hidden),
              synced("\x1b[3;22r\n\n\x1bM\x1b[r\x1b[3;5HLine 2 of the text"));
}

TEST(Renderer, RowsScrolledInTakeTheirBackgroundFirst) {
    ScreenGrid second = textPage(2);
    // The whole row turns red (background 4, sent as 41). Setting that colour before the scroll
    // makes the terminal fill the new row with it, and just the text is left to send.
    for (int x = 1; x <= 80; ++x) second.at(x, 22).attr = 0x4E;
    put(second, 5, 22, "Line 21 of the text", 0x4E);
    DrawnText drawn;
    EXPECT_EQ(drawn.renderer.update(second, hidden),
              synced("\x1b[41m\x1b[3;22r\x1b[S\x1b[r\x1b[22;5HLine 21 of the text"));
}

TEST(Renderer, RowsScrolledInAreWrittenWhereTheTerminalDoesNotFillThem) {
    ScreenGrid before = blankGrid();
    ScreenGrid after = blankGrid();
    for (int y = 1; y <= 25; ++y) {
        put(before, 1, y, std::string(80, static_cast<char>('A' + y)), 0x07);
        put(after, 1, y, std::string(80, static_cast<char>('A' + y + 1)), 0x07);
    }
    // Without background erase the contents of the scrolled-in row are not relied on, so all 80
    // cells are written. Row 25 holds 'A' + 26, which is '['.
    Renderer renderer(RenderOptions{}, TerminalCapabilities{false, false, true});
    renderer.update(before, hidden);
    EXPECT_EQ(renderer.update(after, hidden), synced("\x1b[1;25r\x1b[S\x1b[r\x1b[25H" + std::string(80, '[')));
}

TEST(Renderer, ScrollingOnAWiderTerminalLeavesThePastTheGridUncoloured) {
    DrawnText drawn(TerminalCapabilities{}, 120);
    std::string sent = drawn.renderer.update(textPage(2), hidden);
    // Default background, 49, is set before the scroll so that columns 81 to 120 do not take the
    // page's blue. The rest of the output is left open.
    EXPECT_TRUE(sent.starts_with(std::string(syncStart) + "\x1b[49m\x1b[3;22r\x1b[S\x1b[r")) << sent;
}

TEST(Renderer, CursorIsPlacedAndShown) {
    Drawn drawn;
    EXPECT_EQ(drawn.renderer.update(drawn.grid, CursorState{7, 3, true}), synced("\x1b[3;7H\x1b[?25h"));
    EXPECT_EQ(drawn.renderer.update(drawn.grid, CursorState{7, 3, true}), "");
    // Same row, so a column move is enough; an unchanged cursor sends nothing, and hiding it needs
    // no move.
    EXPECT_EQ(drawn.renderer.update(drawn.grid, CursorState{9, 3, true}), synced("\x1b[9G"));
    EXPECT_EQ(drawn.renderer.update(drawn.grid, CursorState{9, 3, false}), synced("\x1b[?25l"));
}

TEST(Renderer, GlyphsOfTheWholeCodePageAreUtf8) {
    Drawn drawn;
    // Bytes 0x18 and 0x01 are glyphs on a DOS screen. Sent raw they would act as control
    // characters, so they go out as the symbols' UTF-8.
    put(drawn.grid, 1, 1, "\xc9\xcd\xbb\x18\x01\x84", 0x07);
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[H\x1b[37m╔═╗↑☺ä"));
}

TEST(Renderer, AsciiLookAlikesWhereTheLocaleIsNotUtf8) {
    Drawn drawn(RenderOptions{false, ColourMode::Sixteen});
    put(drawn.grid, 1, 1, "\xc9\xcd\xbb\xb3\xb0\xb2\x18\x19\x1a\x1b\x84\x94\x8e", 0x07);
    // Each glyph is replaced by exactly one character, 13 for 13, so the columns stay aligned.
    EXPECT_EQ(drawn.renderer.update(drawn.grid, hidden), synced("\x1b[H\x1b[37m+=+|.#^v><aoA"));
}

// DOS counts blue as 1 and red as 4, ANSI the other way round, so attribute 0x01 gives 34 and 0x04
// gives 31. Foregrounds 8 to 15 use 90 to 97, and the leading 0 clears earlier attributes.
TEST(Renderer, DosColoursInDosOrder) {
    const struct {
        std::uint8_t attr;
        const char* sgr;
    } cases[] = {
        {0x01, "0;34;40"}, {0x04, "0;31;40"}, {0x06, "0;33;40"}, {0x07, "0;37;40"},
        {0x08, "0;90;40"}, {0x09, "0;94;40"}, {0x0E, "0;93;40"}, {0x0F, "0;97;40"},
        {0x70, "0;30;47"}, {0x16, "0;33;44"}, {0x40, "0;30;41"}, {0x9F, "0;97;44;5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sgr);
        EXPECT_EQ(console::sgrParameters(c.attr, ColourMode::Sixteen), c.sgr);
    }
}

TEST(Renderer, TrueColourSendsTheVgaPalette) {
    // Foreground 6 is brown, 170;85;0, with half the green that a plain dark yellow would have.
    EXPECT_EQ(console::sgrParameters(0x16, ColourMode::TrueColour), "0;38;2;170;85;0;48;2;0;0;170");
    EXPECT_EQ(console::sgrParameters(0x0E, ColourMode::TrueColour), "0;38;2;255;255;85;48;2;0;0;0");
}

TEST(Renderer, EnvironmentChoosesGlyphsAndColours) {
    // The first three arguments are locale names in falling priority: "C" beats a later UTF-8
    // name, while null and "" are passed over. The last argument overrides the colour setting
    // before it, so "16" beats "24bit".
    auto options = console::renderOptionsFor(nullptr, nullptr, "fi_FI.UTF-8", "truecolor", nullptr);
    EXPECT_TRUE(options.utf8);
    EXPECT_EQ(options.colours, ColourMode::TrueColour);
    options = console::renderOptionsFor("C", nullptr, "fi_FI.UTF-8", "24bit", "16");
    EXPECT_FALSE(options.utf8);
    EXPECT_EQ(options.colours, ColourMode::Sixteen);
    options = console::renderOptionsFor("", "en_US.utf8", nullptr, nullptr, nullptr);
    EXPECT_TRUE(options.utf8);
    EXPECT_EQ(options.colours, ColourMode::Sixteen);
    options = console::renderOptionsFor(nullptr, nullptr, nullptr, nullptr, "vga");
    EXPECT_FALSE(options.utf8);
    EXPECT_EQ(options.colours, ColourMode::TrueColour);
}

TEST(Renderer, InvalidateRepaintsEverything) {
    Drawn drawn;
    put(drawn.grid, 1, 1, "x", 0x07);
    drawn.renderer.update(drawn.grid, hidden);
    // Without this call the second update would be empty, as the grid has not changed.
    drawn.renderer.invalidate();
    std::string again = drawn.renderer.update(drawn.grid, hidden);
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(again.find('x'), std::string::npos);
}

TEST(Renderer, SmallWindowNoticeIsFinnish) {
    Renderer renderer(RenderOptions{});
    std::string notice = renderer.smallWindowNotice();
    EXPECT_NE(notice.find("Ikkuna on liian pieni."), std::string::npos);
    EXPECT_NE(notice.find("Tarvitaan 80 x 25 merkkiä."), std::string::npos);
}

TEST(Renderer, NormalScreenRowKeepsColoursAndTrimsBlanks) {
    ScreenGrid grid = blankGrid();
    put(grid, 1, 1, "Kiitos", 0x07);
    put(grid, 1, 2, "Hi", 0x1E);
    // Blanks on a coloured background show, so they are kept and sent with just their background,
    // 0;44. Plain blanks at the row's end are dropped, and even an empty row ends with a reset.
    put(grid, 3, 2, "  ", 0x10);
    put(grid, 5, 2, "!", 0x07);
    EXPECT_EQ(console::normalScreenRow(grid, 1, RenderOptions{}), "Kiitos\x1b[0m");
    EXPECT_EQ(console::normalScreenRow(grid, 2, RenderOptions{}), "\x1b[0;93;44mHi\x1b[0;44m  \x1b[0m!\x1b[0m");
    EXPECT_EQ(console::normalScreenRow(grid, 3, RenderOptions{}), "\x1b[0m");
}

}  // namespace
