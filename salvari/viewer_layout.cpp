// The tip viewer's opening: the missing-file notice, loading a tip file, the frames of the
// text-sized and the full-width window, the repaint of the text rows and the blanking of a
// closing or shrinking viewer.
#include <algorithm>
#include <string>

#include "browser.h"
#include "console/code_page.h"
#include "viewer_geometry.h"

namespace salvari {

using console::cp437;

namespace {

using console::colour::black;
using console::colour::blue;
using console::colour::cyan;
using console::colour::red;

// Taken as one code page 437 byte, so the shadow strip can be built with the count-and-char string
// constructor.
constexpr char shade = cp437("░").bytes[0];

std::string text(std::string_view cp437Text) { return std::string(cp437Text); }

// A negative count gives an empty string; cast straight to size_t it would ask for a huge one.
std::string dashes(int count) { return std::string(static_cast<std::size_t>(std::max(count, 0)), dash); }

// The game's name in a frame's top edge, a blank either side.
std::string framedTitle(std::string_view name) {
    return " " + std::string(name) + " ";
}

}  // namespace

// The load has to come before the frame, since the text-sized frame takes its size from the
// viewWidth that loadTipFile sets. A missing file ends in the notice and never reaches the key
// loop.
void Browser::runTipViewer() {
    viewTop = 1;
    buildTipFileName();
    if (files.existenceTest(currentTipFilePath()) != 0) {
        showMissingTipFile();
        return;
    }
    loadTipFile();
    if (sizeMode == 1) {
        drawAutoViewerFrame();
    } else {
        // The full-width frame has a fixed size: the top edge on row 6, the bottom edge on 6 + 17
        // = 23 and 16 text rows between. The offsets then run from -7 to 8, so viewTop shows on
        // the eighth row. The text-sized branch sets height and offsets while it draws.
        viewHeight = 17;
        computeRowOffsets();
        drawFullViewerFrame();
    }
    runViewerKeys();
}

void Browser::showMissingTipFile() {
    winX = 12;
    winY = 10;
    drawMessageBox();
    console.gotoXY(19, 12);
    console.write(cp437("VIRHE: En löydä \\DATA\\"));
    console.write(currentTipFileName());
    console.write(" - tiedostoa!        ");
    console.hideCursor();
    console.readKey();
    console.textBackground(blue);
    // 64 blanks from column 10 end at column 73, the column the loop then clears on the rows
    // above.
    console.gotoXY(10, 20);
    console.write(std::string(64, ' '));
    for (int y = 10; y <= 19; ++y) {
        console.gotoXY(73, y);
        console.write(" ");
    }
    drawListFrame();
    lastKey = '0';
    // This path skips leaveViewer, so a pending reorder has to be carried out here as well.
    if (reorderPending) {
        buildAlphaOrder();
        reorderPending = false;
    }
    inViewer = false;
}

void Browser::loadTipFile() {
    console::RecordFile file;
    file.open(files, currentTipFilePath(), tipRecordSize);
    readTipLines(file);
    viewTop = 1;
    viewWidth = 0;
    for (int i = 1; i <= tipLineCount; ++i) viewWidth = std::max<std::int16_t>(viewWidth, tipLines[i].length);
    // Only the text-sized layout needs the floor; full-width rows keep their own width.
    if (sizeMode == 1) viewWidth = std::max<std::int16_t>(viewWidth, minTextSizedWidth);
    // shrinkViewer stops at this width, so the text-sized window cannot become narrower than its
    // longest line.
    minViewWidth = viewWidth;
}

// Fills tipLines from one record per line and closes the file. The first read comes before any end
// test, so tipLineCount is at least 1 and a file without a whole record fails in read. Records
// past maxTipLines are left unread.
void Browser::readTipLines(console::RecordFile& file) {
    std::array<char, tipRecordSize> record{};
    int n = 0;
    do {
        ++n;
        file.read(record);
        // Byte 0 holds the length and the text follows it; a length above tipLineWidth is cut to
        // that width.
        auto kept = std::min<std::size_t>(static_cast<std::uint8_t>(record[0]), tipLineWidth);
        tipLines[n].assign(std::string_view(record.data() + 1, kept));
    } while (!file.endOfFile() && n < maxTipLines);
    tipLineCount = static_cast<std::int16_t>(n);
    // Lines left from a longer tip file shown earlier must not remain in the table.
    for (int i = n + 1; i <= maxTipLines; ++i) tipLines[i].clear();
    file.close();
}

// Reads viewHeight, so the height must be set first.
void Browser::computeRowOffsets() { fillRowOffsets(viewHeight, rowOffsets); }

// Derives height and corner from viewWidth, so growing and shrinking change the width and call
// this again. Width 60 gives height 12 and corner (10, 8), with the bottom edge on row 20. The
// inside is left for paintViewer to fill.
void Browser::drawAutoViewerFrame() {
    const int width = viewWidth;
    auto geometry = textSizedGeometry(width);
    viewHeight = static_cast<std::int16_t>(geometry.height);
    winX = static_cast<std::int16_t>(geometry.winX);
    winY = static_cast<std::int16_t>(geometry.winY);
    console.textColor(black);
    console.textBackground(viewerColour);
    console.gotoXY(winX, winY);
    console.write(text(cp437("┌[■]")) + dashes(width - 3) + text(cp437("┐")));

    // At width 57 the right shadow takes columns 70 and 71 and has the list colour behind it; at
    // 58 it moves to 71 and 72 and turns blue.
    const int rightShadowColour = width > 57 ? blue : listColour;
    // The last pass is on the bottom edge's row: its side bars are overwritten by the corners
    // below, but its shadow cells stay.
    for (int r = 1; r <= viewHeight; ++r) {
        console.gotoXY(winX, winY + r);
        console.write(cp437("│"));
        console.gotoXY(winX + width + 1, winY + r);
        console.write(cp437("│"));
        // Width 75 puts the right border in column 78 and the shadow in 79 and 80. At 76 the two
        // shadow cells would run past column 80.
        if (width < 76) {
            console.textColor(rightShadowColour);
            console.textBackground(black);
            console.write(cp437("░░"));
            console.textColor(black);
            console.textBackground(viewerColour);
        }
    }
    console.gotoXY(winX, winY + viewHeight);
    console.write(text(cp437("└")) + dashes(width) + text(cp437("┘")));

    // Height 15 starts on row 7 and has its shadow on row 23. Height 17 ends on row 23 itself, and
    // a shadow would fall on the footer's row 24.
    if (viewHeight < 16) {
        console.textColor(viewHeight > 8 ? blue : listColour);
        console.textBackground(black);
        console.gotoXY(winX + 1, winY + viewHeight + 1);
        // width + 3 cells end under the outer column of the right shadow; for wide windows the
        // second limit stops the strip at the screen's edge.
        int cells = std::min(width + 3, console::screenWidth - winX);
        console.write(std::string(static_cast<std::size_t>(cells), shade));
    }

    console.textColor(cyan);
    console.textBackground(blue);
    console.gotoXY(1, 24);
    console.write(dashes(40) + text(cp437("┬")) + dashes(39));
    console.gotoXY(1, 25);
    console.write(cp437("         F1  =  Näppäinohjeet           │            ESC  =  Takaisin          "));

    console.textColor(blue);
    console.textBackground(viewerColour);
    console.gotoXY(winX + 6, winY);
    console.write(framedTitle(viewerTitle(nameOfGame(gameAtPosition(currentGame)), width)));
    console.textColor(black);
    computeRowOffsets();
}

// Draws the fixed frame and blanks its inside, but leaves viewHeight and the row offsets alone;
// runTipViewer has set them to match.
void Browser::drawFullViewerFrame() {
    console.textColor(black);
    console.textBackground(viewerColour);
    winX = 1;
    winY = 6;
    console.gotoXY(1, 6);
    console.write(text(cp437("┌[■]")) + dashes(75) + text(cp437("┐")));
    for (int y = 7; y <= 22; ++y) {
        console.gotoXY(1, y);
        console.write(text(cp437("│")) + std::string(78, ' ') + text(cp437("│")));
    }
    console.gotoXY(1, 23);
    console.write(text(cp437("└")) + dashes(78) + text(cp437("┘")));

    console.textColor(cyan);
    console.textBackground(blue);
    console.gotoXY(1, 24);
    console.write(dashes(21) + text(cp437("┬")) + dashes(20) + text(cp437("┬")) + dashes(16) + text(cp437("┬")) +
                  dashes(10));
    // The bars fall in columns 22, 43 and 60, right under the tees of row 24, so these texts and
    // the dash counts above must change together.
    console.gotoXY(2, 25);
    console.write(cp437("↓ ja ↑ = ylös/alas  │  T = tulosta peli  │  S = tallenna  │   ESC = takaisin "));

    console.textColor(blue);
    console.textBackground(viewerColour);
    console.gotoXY(7, 6);
    console.write(framedTitle(nameOfGame(gameAtPosition(currentGame))));
    console.textColor(black);
}

void Browser::drawViewerFrame() {
    if (sizeMode == 1)
        drawAutoViewerFrame();
    else
        drawFullViewerFrame();
}

// Rewrites the counter and each text row in place, without clearing first. It expects viewTop
// within 1..tipLineCount, which runViewerKeys ensures before the call.
void Browser::paintViewer() {
    const bool textSized = sizeMode == 1;
    console.textColor(black);
    console.textBackground(viewerColour);
    if (textSized)
        console.gotoXY(winX + viewWidth - 9, winY);
    else
        console.gotoXY(winX + 69, winY);
    console.write(" ");
    console.writeNumber(viewTop);
    console.write("/");
    console.writeNumber(tipLineCount);
    // The dashes also cover a counter that got shorter: from 10/99 to 9/99 the end moves one cell
    // left, and the cell left over already holds a dash.
    console.write(cp437(" ──"));
    // A long counter reaches the corner.
    console.gotoXY(textSized ? winX + viewWidth + 1 : 80, winY);
    console.write(cp437("┐"));

    const int rows = std::min<int>(viewHeight - 1, 16);
    for (int k = 1; k <= rows; ++k) {
        // Near the ends of the text this falls outside the lines: with viewTop 1 and height 17,
        // row 1 asks for line -6. Such a row gets no text and is blanked over the whole viewWidth.
        int line = viewTop + rowOffsets[k];
        console.textColor(line == 1 || line == 2 ? red : black);
        console.gotoXY(winX + 1, winY + k);
        if (line >= 1 && line <= tipLineCount) console.writeGlyphs(tipLines[line]);
        console.textColor(black);
        padTipLine(line);
    }
}

// Wipes what an earlier line left on the row. It writes from the cursor, so it must directly
// follow the line's text.
void Browser::padTipLine(int line) {
    int length = line >= 1 && line <= tipLineCount ? tipLines[line].size() : 0;
    if (length >= viewWidth) return;
    console.textColor(black);
    console.textBackground(viewerColour);
    console.write(std::string(static_cast<std::size_t>(viewWidth - length), ' '));
}

// Blanks the rows the window and its shadow can cover, using viewHeight as it was last drawn, so
// it must run before the window is resized. Height 12 covers rows 8 to 21: the bands clear 8 to 10
// and 19 to 21.
void Browser::clearViewerArea() {
    const int h = viewHeight;
    console.textBackground(blue);
    const std::string wholeRow(80, ' ');
    const std::pair<int, int> bands[] = {{14, 6}, {12, 7}, {10, 8}, {8, 9}, {6, 10}};
    for (auto [above, row] : bands) {
        if (h <= above) continue;
        console.gotoXY(1, row);
        console.write(wholeRow);
        console.gotoXY(1, 29 - row);
        console.write(wholeRow);
    }
    // On the middle rows just columns 1 to 9 and 72 to 80 are cleared; the part between is left as
    // it is.
    for (int y = 11; y <= 18; ++y) {
        console.gotoXY(1, y);
        console.write(std::string(9, ' '));
        console.gotoXY(72, y);
        console.write(std::string(9, ' '));
    }
}

}  // namespace salvari
