// The pieces every window of the browser shares: the message box, the blank work area and
// the banner clock that runs while a loop waits for a key.
#include <cstdio>
#include <string>

#include "browser.h"
#include "console/code_page.h"

namespace salvari {

namespace {

constexpr int boxWidth = 61;

void writeClock(console::TextConsole& screen, const console::DateTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "[%d:%02d:%02d]", time.hour, time.minute, time.second);
    screen.gotoXY(70, 1);
    screen.write(text);
}

}  // namespace

void Browser::drawMessageBox() {
    // The box's lines keep the caller's foreground.
    console.textBackground(4);
    console.gotoXY(winX, winY);
    console.write(console::cp437("┌[■]"));
    console.write(std::string(boxWidth - 5, dash));
    console.write(console::cp437("┐"));
    const std::string side(console::cp437("│"));
    const std::string middle = side + std::string(boxWidth - 2, ' ') + side;
    for (int r = 1; r <= 3; ++r) {
        console.gotoXY(winX, winY + r);
        console.write(middle);
    }
    console.gotoXY(winX, winY + 4);
    console.write(console::cp437("└"));
    console.write(std::string(boxWidth - 2, dash));
    console.write(console::cp437("┘"));
}

void Browser::clearWorkArea() {
    console.textBackground(1);
    const std::string blanks(console::screenWidth, ' ');
    for (int y = 6; y <= 23; ++y) {
        console.gotoXY(1, y);
        console.write(blanks);
    }
}

void Browser::waitWithClock() {
    console.textBackground(3);
    console.textColor(0);
    do {
        console::DateTime reading = clock.now();
        const int remembered = reading.second;
        console.hideCursor();
        // Sleeps until the next second is due or a key arrives, in place of polling.
        for (;;) {
            const int untilNextSecond = 1000 - reading.millisecond;
            if (console.waitForKey(untilNextSecond > 0 ? untilNextSecond : 1)) break;
            reading = clock.now();
            if (reading.second != remembered) break;
        }
        writeClock(console, reading);
        // The write showed the cursor again; no frame should show it beside the clock.
        console.hideCursor();
    } while (!console.keyPressed());
    console.textBackground(listColour);
}

}  // namespace salvari
