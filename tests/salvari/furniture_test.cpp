/*
 * Checks single drawing and waiting routines of the browser by what they leave on the scripted
 * console. The tests hand a fresh browser to a lambda through withBrowser, prepare the fields and
 * colours the routine depends on, call it, and look at its state while the browser still exists.
 * The cells are read from the platform after the session has ended. Distinct fill characters and
 * colours make a cell stand out that was painted or spared by mistake.
 */
#include <gtest/gtest.h>

#include "browser_session.h"

using namespace testing_support;
using console::ScreenGrid;

namespace {

const std::string frameTop = "┌[■]" + times(56, "─") + "┐";
const std::string frameMiddle = "│" + std::string(59, ' ') + "│";
const std::string frameBottom = "└" + times(59, "─") + "┘";

// Rows 1 to 24 get 80 copies of c in colour 14 on 6; row 25 is not written. The colours stay set
// afterwards, and the work area test counts on the 14.
void fillScreen(salvari::Browser& b, char c) {
    b.console.textBackground(6);
    b.console.textColor(14);
    for (int y = 1; y <= 24; ++y) {
        b.console.gotoXY(1, y);
        b.console.write(std::string(80, c));
    }
}

}  // namespace

TEST(MessageBox, CoversItsSixtyOneColumnsAndFiveRowsInTheCallersForeground) {
    ScriptedPlatform p;
    withBrowser(p, [](salvari::Browser& b) {
        fillScreen(b, '.');
        b.console.textColor(15);
        // winX and winY are the top left corner: 61 columns from 11 reach column 71 and five rows
        // from 11 reach row 15, so columns 10 and 72 and rows 10 and 16 must keep their dots.
        b.winX = 11;
        b.winY = 11;
        b.drawMessageBox();
        EXPECT_EQ(console::backgroundOf(b.console.textAttr()), 4);
        EXPECT_EQ(console::foregroundOf(b.console.textAttr()), 15);
    });
    const std::string rows[] = {frameTop, frameMiddle, frameMiddle, frameMiddle, frameBottom};
    for (int y = 11; y <= 15; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(p.text(11, 71, y), rows[y - 11]);
        EXPECT_EQ(p.text(10, 10, y), ".");
        EXPECT_EQ(p.text(72, 72, y), ".");
        EXPECT_EQ(p.background(11, y), 4);
        EXPECT_EQ(p.foreground(71, y), 15);
    }
    EXPECT_EQ(p.row(10), std::string(80, '.'));
    EXPECT_EQ(p.row(16), std::string(80, '.'));
}

TEST(WorkArea, ClearingBlanksRowsSixToTwentyThreeInBlueOnly) {
    ScriptedPlatform p;
    withBrowser(p, [](salvari::Browser& b) {
        fillScreen(b, '#');
        b.clearWorkArea();
        // Eighteen rows of 80 blanks from row 6 leave the cursor at the start of row 24.
        // Foreground 14 is still the one from fillScreen, so just the background was changed.
        EXPECT_EQ(b.console.whereX(), 1);
        EXPECT_EQ(b.console.whereY(), 24);
        EXPECT_EQ(console::backgroundOf(b.console.textAttr()), 1);
        EXPECT_EQ(console::foregroundOf(b.console.textAttr()), 14);
    });
    EXPECT_EQ(p.row(5), std::string(80, '#'));
    EXPECT_EQ(p.row(24), std::string(80, '#'));
    for (int y = 6; y <= 23; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(p.row(y), std::string(80, ' '));
        EXPECT_EQ(p.background(1, y), 1);
        EXPECT_EQ(p.background(80, y), 1);
    }
}

TEST(Clock, AKeyAlreadyWaitingGetsTheClockOnceAndStaysWaiting) {
    struct Case {
        console::DateTime time;
        std::string text;
    };
    // Hours have no leading zero, so a one-digit hour gives nine characters and the tenth column,
    // 79, shows the banner's border. The 999 milliseconds do not round 9 seconds up to 10.
    const Case cases[] = {
        {{2026, 12, 20, 9, 5, 7, 0}, "[9:05:07]─"},
        {{2026, 12, 20, 14, 0, 0, 0}, "[14:00:00]"},
        {{2026, 12, 20, 0, 0, 9, 999}, "[0:00:09]─"},
        {{2026, 12, 20, 23, 59, 59, 0}, "[23:59:59]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPlatform p;
        p.clock.set(c.time);
        p.backend.press("x");
        std::uint8_t key = 0;
        withBrowser(p, [&](salvari::Browser& b) {
            b.drawBanner();
            b.listColour = 4;
            b.console.textColor(15);
            b.console.textBackground(2);
            b.waitWithClock();
            EXPECT_EQ(console::backgroundOf(b.console.textAttr()), 4);
            EXPECT_EQ(console::foregroundOf(b.console.textAttr()), 0);
            EXPECT_TRUE(b.console.keyPressed());
            key = b.console.readKey();
        });
        EXPECT_EQ(key, 'x');
        EXPECT_EQ(p.text(69, 80, 1), "─" + c.text + "┐");
        EXPECT_EQ(p.foreground(70, 1), 0);
        EXPECT_EQ(p.background(70, 1), 3);
        EXPECT_EQ(p.background(78, 1), 3);
    }
}

TEST(Clock, RunsOnceASecondUntilAKeyArrives) {
    ScriptedPlatform p;
    p.clock.set({2026, 12, 20, 9, 5, 58, 500});
    p.backend.pause(2200).press("x");
    withBrowser(p, [&](salvari::Browser& b) {
        b.drawBanner();
        b.waitWithClock();
        EXPECT_EQ(b.console.readKey(), 'x');
    });
    // The clock moved only while the program waited: 9:05:58.5 + 2.2 s.
    EXPECT_EQ(p.clock.now().second, 0);
    // 58.5 + 2.2 = 60.7 seconds, so the minute carries from 5 to 6.
    EXPECT_EQ(p.clock.now().minute, 6);
    EXPECT_EQ(p.text(70, 78, 1), "[9:06:00]");
    // Each second shown once, then the wait slept until the next one: no polling.
    EXPECT_LE(p.backend.presentCount, 8);
}
