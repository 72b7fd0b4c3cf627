// The reader's page: the shaded bars with the title between them, the side borders, and the
// 19 text rows around the current line, scrolled by the cursor keys until Esc.
#include <string>

#include "console/code_page.h"
#include "revoza/reader.h"

namespace revoza {

using console::cp437;

namespace {

using console::colour::black;
using console::colour::cyan;
using console::colour::red;
constexpr int firstTextRow = 4;
constexpr int middleRow = 13;
constexpr int lastTextRow = 22;
constexpr int topLine = middleRow - firstTextRow + 1;  // the current line that puts line 1 on row 4
constexpr int pageStep = 22;

constexpr auto dark = cp437("▓");

// Dark, medium, light, medium, dark: the medium run on the right is one shorter than on the
// left, so the bar fills columns 2 to 79.
std::string barText() {
    std::string bar;
    auto add = [&](int count, std::string_view shade) {
        for (int i = 0; i < count; ++i) bar += shade;
    };
    add(10, cp437("▓"));
    add(15, cp437("▒"));
    add(29, cp437("░"));
    add(14, cp437("▒"));
    add(10, cp437("▓"));
    return bar;
}

}  // namespace

void Reader::drawReaderBar() {
    const std::string bar = barText();
    console.textBackground(cyan);
    console.textColor(red);
    console.gotoXY(2, barRow);
    console.write(bar);
    console.gotoXY(1, barRow + 1);
    if (readerFileName == "salvari.txt") {
        console.write(dark);
        console.write(std::string(32, ' '));
        console.write("Salvari Manuaali");
        console.write(std::string(30, ' '));
        console.write(dark);
    } else {
        console.write(dark);
        console.write(std::string(33, ' '));
        console.write(readerFileName);
        console.gotoXY(80, barRow + 1);
        console.write(dark);
    }
    console.gotoXY(2, barRow + 2);
    console.write(bar);
    for (int r = 3; r <= 23; ++r) {
        console.gotoXY(1, r);
        console.write(dark);
        console.gotoXY(80, r);
        console.write(dark);
    }
    console.textColor(black);
    console.textBackground(cyan);
}

void Reader::runReader() {
    const std::string blankRow(readerLineWidth, ' ');
    readerCurrent = 0;
    do {
        // Moves past either end are undone here, before the page is drawn.
        if (readerCurrent < topLine) readerCurrent = topLine;
        if (readerCurrent > readerLineCount) readerCurrent = readerLineCount;
        for (int r = firstTextRow; r <= lastTextRow; ++r) {
            console.gotoXY(2, r);
            console.write(blankRow);
            int line = readerCurrent + r - middleRow;
            console.gotoXY(2, r);
            if (line >= 1 && line <= readerLineCount) console.writeGlyphs(readerLines[line]);
        }
        console.hideCursor();
        lastKey = console.readKey();
        int current = readerCurrent;
        switch (lastKey) {
        case 80: ++current; break;                      // Down, "P"
        case 72: --current; break;                      // Up, "H"
        case 79: current = readerLineCount; break;      // End, "O"
        case 71: current = topLine; break;              // Home, "G"
        case 73: current -= pageStep; break;            // PgUp, "I"
        case 81: current += pageStep; break;            // PgDn, "Q"
        default: break;
        }
        readerCurrent = static_cast<std::int16_t>(current);
    } while (lastKey != 27);
}

}  // namespace revoza
