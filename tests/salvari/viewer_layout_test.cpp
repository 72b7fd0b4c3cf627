/*
 * Checks where the tip viewer puts its window, how its frame and text rows look and how tip files
 * are read, mainly by comparing cells of a scripted 80 by 25 screen with worked-out values. The
 * geometry tests call plain functions. The frame and paint tests mainly fill a browser through
 * prepare(), draw a frame and then paint; the file tests run the program with queued keys or call
 * runTipViewer(). drawAutoViewerFrame() sets height and position from viewWidth, so that has to be
 * set first. Screen coordinates, games and tip lines count from 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "console/scripted_backend.h"
#include "salvari/viewer_geometry.h"
#include "viewer_rig.h"

namespace {

using testing_support::cp;
using viewer_test::linesOfWidths;
using viewer_test::looksTheSame;
using viewer_test::numberedLines;
using viewer_test::Size;
using viewer_test::times;
using viewer_test::ViewerRig;

constexpr int blue = 1;
constexpr int green = 2;
constexpr int red = 4;
constexpr int magenta = 5;

TEST(ViewerGeometry, TextSizedWindowOfEveryWidth) {
    struct Band {
        int fromWidth, toWidth, height, winY, firstTextRow, lastTextRow;
    };
    // The heights are width / 5 in whole numbers, so 44 gives 8 and 45 gives 9, except that 78
    // jumps to 17, the height of the full-width frame. The winY column equals 14 - height / 2:
    // height 9 gives 14 - 4 = 10.
    const Band bands[] = {
        {10, 14, 2, 13, 14, 14},  {15, 19, 3, 13, 14, 15}, {20, 24, 4, 12, 13, 15}, {25, 29, 5, 12, 13, 16},
        {30, 34, 6, 11, 12, 16},  {35, 39, 7, 11, 12, 17}, {40, 44, 8, 10, 11, 17}, {45, 49, 9, 10, 11, 18},
        {50, 54, 10, 9, 10, 18},  {55, 59, 11, 9, 10, 19}, {60, 64, 12, 8, 9, 19},  {65, 69, 13, 8, 9, 20},
        {70, 74, 14, 7, 8, 20},   {75, 77, 15, 7, 8, 21},  {78, 78, 17, 6, 7, 22},
    };
    for (const Band& band : bands) {
        for (int width = band.fromWidth; width <= band.toWidth; ++width) {
            SCOPED_TRACE("width " + std::to_string(width));
            auto g = salvari::textSizedGeometry(width);
            EXPECT_EQ(g.height, band.height);
            // The frame takes width + 2 columns from winX on. Width 45 gives 35 / 2 = 17, so
            // columns 17 to 63; width 78 gives 1 and fills the screen.
            EXPECT_EQ(g.winX, (80 - width) / 2);
            EXPECT_EQ(g.winY, band.winY);
            EXPECT_EQ(g.winY + 1, band.firstTextRow);
            // height counts the text rows plus the bottom border, which is on row winY + height.
            // Width 30 has text on rows 12 to 16 and the border on 17.
            EXPECT_EQ(g.winY + g.height - 1, band.lastTextRow);
        }
    }
}

// An offset is a text row's distance from the row that shows viewTop, which has 0. Height 6 gives
// -3, -2, -1, 0, 1, 2, so its text row 4 is that reference row. Entry k belongs to text row k, and
// height 17 still fills no more than 16 entries.
TEST(ViewerGeometry, RowOffsetsForEveryHeight) {
    struct Row {
        int height, first, entries;
    };
    // Height 2 starts at 0, so its one text row shows the top line.
    const Row rows[] = {{1, 0, 1},    {2, 0, 2},    {3, -1, 3},   {4, -2, 4},   {5, -2, 5},   {6, -3, 6},
                        {7, -3, 7},   {8, -3, 8},   {9, -4, 9},   {10, -4, 10}, {11, -5, 11}, {12, -5, 12},
                        {13, -6, 13}, {14, -6, 14}, {15, -7, 15}, {16, -7, 16}, {17, -7, 16}};
    for (const Row& row : rows) {
        SCOPED_TRACE("height " + std::to_string(row.height));
        std::array<std::int16_t, 17> offsets;
        // No row has 99 as its offset, so an entry that still holds it was not written; this
        // catches writes past the last entry too.
        offsets.fill(99);
        salvari::fillRowOffsets(row.height, offsets);
        for (int k = 1; k <= 16; ++k) EXPECT_EQ(offsets[k], k <= row.entries ? row.first + k - 1 : 99) << "row " << k;
    }
    for (int height : {0, -3}) {
        std::array<std::int16_t, 17> offsets;
        offsets.fill(42);
        salvari::fillRowOffsets(height, offsets);
        for (std::int16_t offset : offsets) EXPECT_EQ(offset, 42) << "height " << height;
    }
}

// The results fit a limit of width - 10, but a longer title is cut to width - 15. At width 40, 30
// characters stay and 31 become 25. At width 14 a fifth character would leave 14 - 15 = -1, which
// has to come out as an empty title.
TEST(ViewerGeometry, TitleIsCutToTheWidth) {
    const std::string thirty(30, 'n');
    EXPECT_EQ(salvari::viewerTitle(thirty, 40), thirty);
    EXPECT_EQ(salvari::viewerTitle(thirty + "x", 40), std::string(25, 'n'));
    EXPECT_EQ(salvari::viewerTitle("Doom", 14), "Doom");
    EXPECT_EQ(salvari::viewerTitle("Doom!", 14), "");
    EXPECT_EQ(salvari::viewerTitle("", 10), "");
    EXPECT_EQ(salvari::viewerTitle("A", 10), "");
}

// A browser with its settings as start-up leaves them and `lines` as the tip text.
void prepare(salvari::Browser& b, Size size, const std::vector<std::string>& lines) {
    b.listColour = magenta;
    b.viewerColour = green;
    b.sizeMode = size == Size::TextSized ? 1 : 2;
    b.gameNames[1].assign("Doom");
    b.currentGame = 1;
    b.tipLineCount = static_cast<std::int16_t>(lines.size());
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        b.tipLines[i + 1].assign(cp(lines[i]));
        widest = std::max(widest, b.tipLines[i + 1].size());
    }
    // With no lines the width ends up 0, so tests that pass {} set viewWidth themselves before
    // they draw.
    b.viewWidth = static_cast<std::int16_t>(widest);
    b.minViewWidth = b.viewWidth;
    b.viewTop = 1;
}

TEST(ViewerFrame, TextSizedFrameOfEveryWidth) {
    ViewerRig rig(Size::TextSized);
    auto& b = *rig.browser;
    prepare(b, Size::TextSized, {});
    b.gameNames[1].clear();
    for (int width = 10; width <= 78; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        rig.sp.console.textBackground(blue);
        rig.sp.console.clrScr();
        b.viewWidth = static_cast<std::int16_t>(width);
        b.drawAutoViewerFrame();
        const auto g = salvari::textSizedGeometry(width);
        // The checks below read the screen at positions taken from g, so a mismatch here ends the
        // test instead of adding a run of misleading failures.
        ASSERT_EQ(b.viewHeight, g.height);
        ASSERT_EQ(b.winX, g.winX);
        ASSERT_EQ(b.winY, g.winY);
        const int left = g.winX, right = g.winX + width + 1;
        // The empty title is a space either side of nothing, over the border.
        EXPECT_EQ(rig.text(left, right, g.winY), "┌[■]──  " + times(width - 7, "─") + "┐");
        for (int y = g.winY + 1; y < g.winY + g.height; ++y) {
            EXPECT_EQ(rig.text(left, left, y), "│") << "row " << y;
            EXPECT_EQ(rig.text(right, right, y), "│") << "row " << y;
            EXPECT_EQ(rig.background(left, y), green);
        }
        EXPECT_EQ(rig.text(left, right, g.winY + g.height), "└" + times(width, "─") + "┘");
        // The right shadow is two columns wide. Width 75 ends on column 78 and leaves 79 and 80
        // for it; width 76 ends on 79, which is too far right, and gets none.
        if (width < 76) {
            for (int y = g.winY + 1; y <= g.winY + g.height; ++y)
                EXPECT_EQ(rig.text(right + 1, right + 2, y), "░░") << "row " << y;
        }
        // The bottom shadow runs to two columns past the frame, but not beyond column 80: width 77
        // would reach 1 + 77 + 3 = 81. Height 17 has its border on row 23, and row 24 belongs to
        // the footer.
        if (g.height < 16) {
            const int last = std::min(80, g.winX + width + 3);
            EXPECT_EQ(rig.text(g.winX + 1, last, g.winY + g.height + 1), times(last - g.winX, "░"));
        }
        EXPECT_EQ(rig.row(24), times(40, "─") + "┬" + times(39, "─"));
        EXPECT_EQ(rig.row(25), "         F1  =  Näppäinohjeet           │            ESC  =  Takaisin           ");
        EXPECT_EQ(rig.foreground(41, 25), 3);
        EXPECT_EQ(rig.background(41, 25), blue);
    }
}

TEST(ViewerFrame, ShadowsTakeTheListColourBesideTheGamesWindow) {
    constexpr int none = -1;
    struct Case {
        int width, rightShadow, bottomShadow;
    };
    // The colour follows the shadow's position. The right shadow starts on column winX + width +
    // 2: width 57 gives 70 and the list colour, 58 gives 71 and blue. The bottom one is on row
    // winY + height + 1: width 44 gives 19 and the list colour, 45 gives 20 and blue.
    const Case cases[] = {{40, magenta, magenta}, {44, magenta, magenta}, {45, magenta, blue}, {57, magenta, blue},
                          {58, blue, blue},       {75, blue, blue},       {76, none, blue},    {77, none, blue},
                          {78, none, none}};
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        ViewerRig rig(Size::TextSized);
        auto& b = *rig.browser;
        prepare(b, Size::TextSized, {});
        rig.sp.console.textBackground(blue);
        rig.sp.console.clrScr();
        b.viewWidth = static_cast<std::int16_t>(c.width);
        b.drawAutoViewerFrame();
        const int rightX = b.winX + c.width + 2, midY = b.winY + 2;
        const int bottomY = b.winY + b.viewHeight + 1, midX = b.winX + 5;
        if (c.rightShadow == none) {
            EXPECT_TRUE(rightX > 80 || rig.text(rightX, rightX, midY) != "░");
        } else {
            EXPECT_EQ(rig.text(rightX, rightX, midY), "░");
            EXPECT_EQ(rig.foreground(rightX, midY), c.rightShadow);
            EXPECT_EQ(rig.background(rightX, midY), 0);
        }
        if (c.bottomShadow == none) {
            EXPECT_NE(rig.text(midX, midX, bottomY), "░");
        } else {
            EXPECT_EQ(rig.text(midX, midX, bottomY), "░");
            EXPECT_EQ(rig.foreground(midX, bottomY), c.bottomShadow);
            EXPECT_EQ(rig.background(midX, bottomY), 0);
        }
    }
}

TEST(ViewerFrame, TitleAtWidthFortyIsCutPastThirtyCharacters) {
    for (int length : {30, 31}) {
        SCOPED_TRACE("name of " + std::to_string(length));
        ViewerRig rig(Size::TextSized);
        auto& b = *rig.browser;
        prepare(b, Size::TextSized, {});
        b.gameNames[1].assign(std::string(static_cast<std::size_t>(length), 'N'));
        b.viewWidth = 40;
        b.drawAutoViewerFrame();
        const int shown = length == 30 ? 30 : 25;
        // The cells ┌[■]── fill winX to winX + 5, so the title's leading space is on winX + 6 and
        // its first letter on winX + 7.
        EXPECT_EQ(rig.text(b.winX + 6, b.winX + 6 + shown + 1, b.winY), " " + std::string(shown, 'N') + " ");
        EXPECT_EQ(rig.foreground(b.winX + 7, b.winY), blue);
        EXPECT_EQ(rig.background(b.winX + 7, b.winY), green);
    }
}

TEST(ViewerFrame, FullWidthFrameAndFooter) {
    ViewerRig rig(Size::FullWidth);
    auto& b = *rig.browser;
    prepare(b, Size::FullWidth, numberedLines(3));
    rig.sp.console.textBackground(blue);
    rig.sp.console.clrScr();
    b.drawFullViewerFrame();
    EXPECT_EQ(b.winX, 1);
    EXPECT_EQ(b.winY, 6);
    EXPECT_EQ(rig.row(6), "┌[■]── Doom " + times(67, "─") + "┐");
    for (int y = 7; y <= 22; ++y) EXPECT_EQ(rig.row(y), "│" + std::string(78, ' ') + "│") << "row " << y;
    EXPECT_EQ(rig.row(23), "└" + times(78, "─") + "┘");
    // The tees are on columns 22, 43 and 60, right above the dividers of row 25. The line itself
    // ends on column 70.
    EXPECT_EQ(rig.row(24), times(21, "─") + "┬" + times(20, "─") + "┬" + times(16, "─") + "┬" + times(10, "─") +
                               std::string(10, ' '));
    EXPECT_EQ(rig.row(25), " ↓ ja ↑ = ylös/alas  │  T = tulosta peli  │  S = tallenna  │   ESC = takaisin   ");
    for (int x : {22, 43, 60}) EXPECT_EQ(rig.text(x, x, 25), "│") << "column " << x;
    EXPECT_EQ(rig.foreground(9, 6), blue);
    EXPECT_EQ(rig.background(9, 6), green);
    EXPECT_EQ(rig.foreground(1, 6), 0);
}

TEST(ViewerFrame, WidthSeventyEightIsTheFullWidthFrameWithTheTextSizedFooter) {
    const auto lines = linesOfWidths({78, 3, 40});
    ViewerRig full(Size::FullWidth), sized(Size::TextSized);
    prepare(*full.browser, Size::FullWidth, lines);
    prepare(*sized.browser, Size::TextSized, lines);
    // On the full-width path the test sets the height and then computes the offsets from it, both
    // before paintViewer(). The text-sized browser needs neither step, as drawAutoViewerFrame() is
    // the only call before its painting.
    full.browser->viewHeight = 17;
    full.browser->computeRowOffsets();
    full.browser->drawFullViewerFrame();
    full.browser->paintViewer();
    sized.browser->drawAutoViewerFrame();
    sized.browser->paintViewer();
    for (int y = 6; y <= 23; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(sized.row(y), full.row(y));
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(sized.screen().at(x, y), full.screen().at(x, y)) << "column " << x;
    }
    EXPECT_EQ(sized.text(1, 41, 25), "         F1  =  Näppäinohjeet           │");
}

TEST(ViewerPaint, FullWidthRowsAroundTheTopLine) {
    ViewerRig rig(Size::FullWidth);
    auto& b = *rig.browser;
    prepare(b, Size::FullWidth, numberedLines(12));
    b.viewHeight = 17;
    // Height 17 has offsets -7 to 8 on rows 7 to 22, so viewTop is on row 14. With viewTop 1, rows
    // 7 to 13 stand for lines -6 to 0 and have to be blank.
    b.computeRowOffsets();
    b.drawFullViewerFrame();
    b.paintViewer();
    for (int y = 7; y <= 13; ++y) EXPECT_EQ(rig.text(2, 79, y), std::string(78, ' ')) << "row " << y;
    for (int line = 1; line <= 9; ++line) {
        const int y = 13 + line;
        EXPECT_EQ(rig.text(2, 8, y), "rivi " + std::to_string(line) + (line < 10 ? " " : "")) << "row " << y;
        EXPECT_EQ(rig.foreground(2, y), line <= 2 ? red : 0) << "row " << y;
        EXPECT_EQ(rig.background(2, y), green);
    }
    EXPECT_EQ(rig.text(70, 80, 6), " 1/12 ────┐");

    b.viewTop = 12;
    b.paintViewer();
    EXPECT_EQ(rig.text(2, 8, 14), "rivi 12");
    EXPECT_EQ(rig.foreground(2, 14), 0);
    for (int y = 15; y <= 22; ++y) EXPECT_EQ(rig.text(2, 79, y), std::string(78, ' ')) << "row " << y;
    EXPECT_EQ(rig.text(2, 7, 7), "rivi 5");
    EXPECT_EQ(rig.text(70, 80, 6), " 12/12 ───┐");

    // A shorter counter leaves the longer one's last dash behind, on the border.
    b.viewTop = 9;
    b.paintViewer();
    EXPECT_EQ(rig.text(70, 80, 6), " 9/12 ────┐");
}

TEST(ViewerPaint, LongCounterIsClosedByTheCorner) {
    ViewerRig rig(Size::TextSized);
    auto& b = *rig.browser;
    prepare(b, Size::TextSized, linesOfWidths({12}));
    // The count is raised without adding lines, just to get a long counter. 400/400 with a space
    // on either side is nine characters, columns 37 to 45; it covers the ] on column 37 and leaves
    // one dash before the corner.
    b.tipLineCount = 400;
    b.viewTop = 400;
    b.drawAutoViewerFrame();
    b.paintViewer();
    // Width 12: frame columns 34..47; the counter from column 37 runs into the corner.
    EXPECT_EQ(rig.text(34, 47, 13), "┌[■ 400/400 ─┐");
}

TEST(ViewerPaint, RowsArePaddedToTheWidth) {
    ViewerRig rig(Size::TextSized);
    auto& b = *rig.browser;
    prepare(b, Size::TextSized, linesOfWidths({30, 4, 30, 30, 30}));
    b.drawAutoViewerFrame();  // width 30: height 6, winX 25, winY 11, reference row 4
    b.viewTop = 2;
    b.paintViewer();
    b.viewTop = 3;
    b.paintViewer();
    EXPECT_EQ(rig.text(25, 56, 15), "│" + linesOfWidths({30, 30, 30})[2] + "│");
    EXPECT_EQ(rig.text(25, 56, 14), "│2..." + std::string(26, ' ') + "│");
    EXPECT_EQ(rig.background(55, 14), green);
    EXPECT_EQ(rig.foreground(26, 14), red);
    EXPECT_EQ(rig.foreground(26, 15), 0);
}

TEST(ViewerPaint, TwoRowWindowShowsTheTopLine) {
    ViewerRig rig(Size::TextSized);
    auto& b = *rig.browser;
    prepare(b, Size::TextSized, linesOfWidths({12, 11, 10}));
    b.drawAutoViewerFrame();
    ASSERT_EQ(b.viewHeight, 2);
    // The only text row has offset 0. The lines are 12, 11 and 10 long, so top - 1 blanks have to
    // cover the end of the line shown before.
    for (int top = 1; top <= 3; ++top) {
        SCOPED_TRACE("top line " + std::to_string(top));
        b.viewTop = static_cast<std::int16_t>(top);
        b.paintViewer();
        EXPECT_EQ(rig.text(35, 46, 14), linesOfWidths({12, 11, 10})[top - 1] + std::string(top - 1, ' '));
        EXPECT_EQ(rig.foreground(35, 14), top <= 2 ? red : 0);
    }
}

TEST(ViewerPaint, ControlBytesInATipLineShowAsTheirSymbols) {
    ViewerRig rig(Size::FullWidth);
    rig.db.writeTipFile(1, {"OTSIKKO", "-------", "A\nB\rC\bD\aE", "rivi 4"});
    const std::string banner = "Salvari v0.210";
    rig.run(std::string(console::keys::enter) + std::string(console::keys::down) + std::string(console::keys::down));
    // Line 3 on the reference row (row 14) with its bytes as glyphs; nothing scrolled or moved.
    EXPECT_EQ(rig.text(1, 10, 14), "│A◙B♪C◘D•E");
    EXPECT_EQ(rig.text(2, 7, 15), "rivi 4");
    EXPECT_EQ(rig.text(33, 46, 3), banner);
    // Byte 7 is the bell, so a beep would mean that it was carried out as a control code instead
    // of drawn.
    EXPECT_EQ(rig.sp.backend.beeps, 0);
}

TEST(TipFile, OneRecordIsOneLine) {
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(1, linesOfWidths({20}));
    EXPECT_EQ(rig.run(std::string(console::keys::enter) + std::string(console::keys::down)), 255);
    EXPECT_EQ(rig.browser->tipLineCount, 1);
    EXPECT_EQ(rig.browser->viewTop, 1);
    // Width 20: height 4, frame columns 30..51 on rows 12..16, the counter from column 41,
    // the top line on text row 3.
    EXPECT_EQ(rig.text(41, 51, 12), " 1/1 ─────┐");
    EXPECT_EQ(rig.text(31, 50, 15), linesOfWidths({20})[0]);
    EXPECT_EQ(rig.text(31, 50, 14), std::string(20, ' '));
}

TEST(TipFile, OnlyTheFirstFourHundredRecordsAreRead) {
    ViewerRig rig(Size::FullWidth);
    auto lines = numberedLines(450);
    rig.db.writeTipFile(1, lines);
    EXPECT_EQ(rig.run(std::string(console::keys::enter) + std::string(console::keys::end)), 255);
    auto& b = *rig.browser;
    EXPECT_EQ(b.tipLineCount, 400);
    EXPECT_EQ(b.tipLines[400].view(), "rivi 400");
    EXPECT_EQ(rig.text(70, 80, 6), " 400/400 ─┐");
    EXPECT_EQ(rig.text(2, 10, 14), "rivi 400 ");
}

TEST(TipFile, LongLinesAreCutToSeventyEight) {
    ViewerRig rig(Size::TextSized);
    // 79 is the shortest length that gets cut. Both long lines are stored with 78 characters, and
    // that width brings height 17.
    rig.db.writeTipFile(1, linesOfWidths({100, 79, 30}));
    EXPECT_EQ(rig.run(std::string(console::keys::enter)), 255);
    auto& b = *rig.browser;
    EXPECT_EQ(b.tipLines[1].size(), 78);
    EXPECT_EQ(b.tipLines[2].size(), 78);
    EXPECT_EQ(b.viewWidth, 78);
    EXPECT_EQ(b.viewHeight, 17);
    EXPECT_EQ(rig.row(14), "│" + linesOfWidths({78})[0] + "│");
}

TEST(TipFile, FullWidthKeepsTheWidthOfItsLongestLine) {
    ViewerRig rig(Size::FullWidth);
    rig.db.writeTipFile(1, {"abc", "de"});
    rig.run(std::string(console::keys::enter));
    // The frame is 78 wide whatever the text, but viewWidth keeps the text's own width. Painting
    // still pads to the frame: 3 characters and 75 blanks.
    EXPECT_EQ(rig.browser->viewWidth, 3);
    EXPECT_EQ(rig.browser->minViewWidth, 3);
    EXPECT_EQ(rig.row(14), "│abc" + std::string(75, ' ') + "│");
}

TEST(TipFile, ReadOnlyFileIsShown) {
    ViewerRig rig(Size::FullWidth);
    rig.db.writeTipFile(1, numberedLines(3));
    // With just the owner's read bit left, an ordinary user who opens the file for writing as well
    // is refused.
    std::filesystem::permissions(rig.sp.dir.path() / "data" / "peli1.vkt", std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(rig.run(std::string(console::keys::enter)), 255);
    EXPECT_EQ(rig.text(70, 75, 6), " 1/3 ─");
}

TEST(TipFile, PartialRecordEndsTheProgramWithFailure100) {
    const std::string twoRecords = testing_support::tipFileBytes({"yksi", "kaksi"});
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A record takes 256 bytes, so two make 512. 600 bytes end 88 bytes into a third record and
    // 255 are one short of the first. An empty file fails as well; it does not pass for a tip
    // without lines.
    const Case cases[] = {
        {"600 bytes", twoRecords + std::string(88, 'x')},
        {"255 bytes", twoRecords.substr(0, 255)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerRig rig(Size::TextSized);
        rig.db.writeDataFile("peli1.vkt", c.bytes);
        EXPECT_EQ(rig.run(std::string(console::keys::enter)), 100);
        EXPECT_TRUE(rig.sp.out.starts_with("Runtime error 100 at ")) << rig.sp.out;
    }
}

TEST(TipFile, MissingFileShowsANoticeAndGoesBackToTheList) {
    const std::string toGameSeven = viewer_test::times(6, console::keys::down);
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(1, numberedLines(3));
    EXPECT_EQ(rig.run(toGameSeven + std::string(console::keys::enter)), 255);
    EXPECT_EQ(rig.text(12, 72, 10), "┌[■]" + times(56, "─") + "┐");
    EXPECT_EQ(rig.text(19, 71, 12), "VIRHE: En löydä \\DATA\\peli7.vkt - tiedostoa!         ");
    EXPECT_EQ(rig.background(19, 12), red);
    EXPECT_EQ(rig.foreground(19, 12), 0);

    ViewerRig list(Size::TextSized), back(Size::TextSized);
    list.run(toGameSeven);
    // The x answers the notice. What is left has to match a run that stopped on the same game
    // without pressing Enter.
    back.run(toGameSeven + std::string(console::keys::enter) + "x");
    EXPECT_TRUE(looksTheSame(back.screen(), list.screen()));
    EXPECT_FALSE(back.browser->inViewer);
    EXPECT_EQ(back.browser->tipLineCount, 0);
}

TEST(TipFile, MissingFileLeavesTheBookkeepingOfLeaving) {
    ViewerRig rig(Size::FullWidth);
    rig.sp.backend.press("x");
    // runTipViewer() is called directly here, so settings and index have to be loaded first and
    // the state of an Enter (13) on game 3 set by hand. It returns by itself, hence exit code 0
    // and not 255.
    const int exitCode = rig.sp.run([&rig](console::Platform&) {
        auto& b = *rig.browser;
        b.readSettings();
        b.loadGameIndex();
        b.currentGame = 3;
        b.lastKey = 13;
        b.inViewer = true;
        b.reorderPending = true;
        b.runTipViewer();
    });
    EXPECT_EQ(exitCode, 0);
    auto& b = *rig.browser;
    EXPECT_EQ(b.lastKey, '0');
    EXPECT_FALSE(b.inViewer);
    EXPECT_FALSE(b.reorderPending);
    EXPECT_EQ(b.alphaIndex[3], 3);
    EXPECT_EQ(b.winX, 10);
    EXPECT_EQ(b.winY, 9);
    EXPECT_TRUE(rig.sp.backend.scriptDone());
}

// The games window alone over the blue work area: what leaving a viewer must restore.
console::ScreenGrid gamesWindowOnly(ViewerRig& rig) {
    rig.browser->clearWorkArea();
    rig.browser->drawListFrame();
    // Returned as a copy, because the caller goes on drawing on the rig's screen and compares with
    // this state afterwards.
    return rig.screen();
}

TEST(ViewerArea, ClearingRemovesAViewerOfEveryHeight) {
    ViewerRig rig(Size::TextSized);
    auto& b = *rig.browser;
    // 79 is not a real width but stands for the full-width viewer. One rig serves the whole loop,
    // and gamesWindowOnly() wipes what the previous round left.
    for (int width = 10; width <= 79; ++width) {
        const bool full = width == 79;
        SCOPED_TRACE(full ? std::string("full width") : "width " + std::to_string(width));
        prepare(b, full ? Size::FullWidth : Size::TextSized, linesOfWidths({full ? 30 : width, 5, 9}));
        const console::ScreenGrid expected = gamesWindowOnly(rig);
        if (full) {
            b.viewHeight = 17;
            b.computeRowOffsets();
            b.drawFullViewerFrame();
        } else {
            b.drawAutoViewerFrame();
        }
        b.paintViewer();
        // The viewer lies over the games window, so clearing it leaves a gap there until
        // drawListFrame() has drawn the window again.
        b.clearViewerArea();
        b.drawListFrame();
        EXPECT_TRUE(looksTheSame(rig.screen(), expected, 6, 23));
    }
}

}  // namespace
