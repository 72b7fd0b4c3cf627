// The console demo's screen.
#include "demo_screen.h"

#include "console/code_page.h"

namespace e2e {

using console::cp437;

void drawDemoScreen(console::TextConsole& screen) {
    screen.textBackground(1);
    screen.textColor(14);
    screen.clrScr();
    screen.gotoXY(3, 1);
    screen.write(cp437("Näyttökoe ╔═╗ ░▒▓ █▄▌▐▀ ■ ☺☻♥ ↑↓→← äåöÄÅÖ"));
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            // Sixteen pairs five columns apart start at 1, 6 and so on to 76, so the last "Ab "
            // ends in column 78; the eight backgrounds fill rows 3 to 10.
            screen.gotoXY(1 + foreground * 5, 3 + background);
            screen.textBackground(background);
            screen.textColor(foreground);
            screen.write("Ab ");
        }
    }
    screen.gotoXY(5, 12);
    screen.textBackground(4);
    screen.textColor(15 + 16);
    screen.write(cp437("Vilkkuu"));
    screen.textColor(6);
    screen.textBackground(7);
    for (int byte = 0; byte < 256; ++byte) {
        // 64 bytes a row: byte 0 starts row 14 and byte 192 row 17, each row running from column 9
        // to 72.
        if (byte % 64 == 0) screen.gotoXY(9, 14 + byte / 64);
        // BEL, BS, LF and CR would act instead of showing a glyph, so a dot holds their cell and
        // keeps the later bytes in their columns.
        bool acts = byte == 7 || byte == 8 || byte == 10 || byte == 13;
        screen.writeChar(acts ? std::uint8_t{'.'} : static_cast<std::uint8_t>(byte));
    }
    screen.textBackground(3);
    screen.textColor(0);
    screen.gotoXY(20, 19);
    screen.write(cp437("┌──────────┐"));
    screen.gotoXY(20, 20);
    screen.write(cp437("│  Ikkuna  │"));
    screen.gotoXY(20, 21);
    screen.write(cp437("└──────────┘"));
    screen.textBackground(1);
    screen.textColor(15);
    screen.gotoXY(79, 25);
    screen.write("Z");
    screen.gotoXY(40, 23);
}

void showKey(console::TextConsole& screen, int count, std::string_view bytes) {
    screen.textBackground(0);
    screen.textColor(7);
    screen.gotoXY(1, 24);
    // 79 blanks clear what a longer key text left and stop short of column 80, so the cursor does
    // not run on into row 25.
    for (int x = 1; x < 80; ++x) screen.write(" ");
    screen.gotoXY(1, 24);
    screen.write("key ");
    screen.writeNumber(count);
    screen.write(": ");
    screen.write(bytes);
    screen.gotoXY(40, 23);
}

}  // namespace e2e
