/*
 * Drives a TextConsole on a scripted backend and clock, so screen, keys, waits, tones and breaks
 * can be checked without a terminal. A test queues keys, pauses or breaks on the backend, calls
 * the console, and then looks at the console's screen and cursor or at what the backend recorded.
 * Queued input is consumed in order, so it has to be set up before the read that needs it.
 */
#include "console/text_console.h"

#include <gtest/gtest.h>

#include "console/scripted_backend.h"

using namespace console;

namespace {
// The order of the members matters: the backend takes the clock and the console takes the backend,
// and members are built in the order they are declared.
struct ConsoleFixture : ::testing::Test {
    ScriptedClock clock;
    ScriptedBackend backend{clock};
    TextConsole con{backend};
};
}  // namespace

TEST_F(ConsoleFixture, ColourRules) {
    // 20 is 16 + 4: colour 4 with blink. A background has just three bits, so 15 becomes 7 below.
    con.textColor(20);
    EXPECT_EQ(foregroundOf(con.textAttr()), 4);
    EXPECT_TRUE(blinks(con.textAttr()));
    con.textColor(15);
    EXPECT_FALSE(blinks(con.textAttr()));
    con.textBackground(15);
    EXPECT_EQ(backgroundOf(con.textAttr()), 7);
    EXPECT_EQ(foregroundOf(con.textAttr()), 15);
}

TEST_F(ConsoleFixture, GotoOutsideTheScreenIsIgnored) {
    con.gotoXY(10, 5);
    for (auto [x, y] : {std::pair{81, 1}, {1, 0}, {0, 3}, {5, 26}}) {
        // Packs the pair into one number for the trace: (81, 1) shows as 8101.
        SCOPED_TRACE(x * 100 + y);
        con.gotoXY(x, y);
        EXPECT_EQ(con.whereX(), 10);
        EXPECT_EQ(con.whereY(), 5);
    }
}

TEST_F(ConsoleFixture, EightyCharactersFromRow24EndAtRow25WithoutScroll) {
    con.clrScr();
    con.gotoXY(1, 1);
    con.write("top");
    con.gotoXY(1, 24);
    // The 80th character moves the cursor on at once, to column 1 of row 25; the scroll comes when
    // row 25 itself is filled.
    con.write(std::string(80, 'x'));
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 25);
    EXPECT_EQ(con.screen().rowText(1).substr(0, 3), "top");
}

TEST_F(ConsoleFixture, WritingTheLastCellScrollsInTheCurrentAttribute) {
    con.clrScr();
    con.write("first");
    con.textBackground(1);
    con.gotoXY(80, 25);
    // Filling the last cell scrolls immediately: z moves up to row 24, "first" leaves the screen,
    // and the new bottom row is blue.
    con.write("z");
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 25);
    EXPECT_EQ(con.screen().at(80, 24).ch, 'z');
    EXPECT_EQ(con.screen().at(1, 1).ch, ' ');
    EXPECT_EQ(backgroundOf(con.screen().at(1, 25).attr), 1);
}

TEST_F(ConsoleFixture, ControlBytesActAndOthersAreGlyphs) {
    con.clrScr();
    con.gotoXY(5, 3);
    // From column 5: a and b, back two, c over the a, then seven backspaces, of which four reach
    // column 1 and the rest do nothing. The z is overwritten by > after the CR. Backspace moves
    // without erasing, so the b stays.
    con.write(std::string_view("ab\b\bc\x08\x08\x08\x08\x08\x08\x08z\r>\ny\x07"));
    // Backspace stops at column 1, CR goes back to it.
    EXPECT_EQ(con.screen().rowText(3).substr(0, 7), ">   cb ");
    EXPECT_EQ(con.screen().at(2, 4).ch, 'y');  // LF goes down, keeps the column
    EXPECT_EQ(backend.beeps, 1);
    con.gotoXY(1, 6);
    con.write(std::string_view("\0\x18\x19", 3));
    // rowText gives UTF-8, so three cells take 1 + 3 + 3 = 7 bytes; byte 0 reads as a blank but is
    // stored as 0.
    EXPECT_EQ(con.screen().rowText(6).substr(0, 7), " ↑↓");
    EXPECT_EQ(con.screen().at(1, 6).ch, 0);
}

TEST_F(ConsoleFixture, NumbersAndLineEnds) {
    con.clrScr();
    con.writeNumber(-42);
    con.writeNumber(0);
    con.writeLine("x");
    EXPECT_EQ(con.screen().rowText(1).substr(0, 5), "-420x");
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 2);
}

TEST_F(ConsoleFixture, TextModeBlanksInTheStartupColours) {
    con.textColor(4);
    con.textBackground(3);
    con.clrScr();
    con.write("x");
    con.textMode(3);
    EXPECT_EQ(con.textAttr(), 0x07);
    EXPECT_EQ(con.screen().at(1, 1), (Cell{' ', 0x07}));
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 1);
    EXPECT_TRUE(backend.screenReleased);
}

TEST_F(ConsoleFixture, LineOutputBeforeTheScreenIsTaken) {
    con.writeLine("hello");
    EXPECT_FALSE(backend.screenTaken);
    EXPECT_EQ(backend.lineOutput, "hello\r\n");
    // The first screen operation takes the screen; from then on write goes to the grid and not to
    // the line output.
    con.gotoXY(1, 1);
    con.write("x");
    EXPECT_TRUE(backend.screenTaken);
    EXPECT_EQ(backend.lineOutput, "hello\r\n");
}

TEST_F(ConsoleFixture, ExtendedKeysArriveAsZeroThenScanCode) {
    backend.press(keys::down).press("a");
    EXPECT_TRUE(con.keyPressed());
    // An extended key needs two reads, so a caller that gets 0 has to read once more for the scan
    // code.
    EXPECT_EQ(con.readKey(), 0);
    EXPECT_EQ(con.readKey(), 80);
    EXPECT_EQ(con.readKey(), 'a');
    EXPECT_FALSE(con.keyPressed());
}

TEST_F(ConsoleFixture, CtrlBreakEndsWhileTheStopIsOnAndReadsAsThreeWhenOff) {
    backend.ctrlBreak().press("x");
    EXPECT_THROW(con.readKey(), BreakStop);
    ScriptedBackend quiet{clock};
    TextConsole other{quiet};
    other.setBreakCheck(false);
    quiet.ctrlBreak();
    EXPECT_EQ(other.readKey(), 3);
}

TEST_F(ConsoleFixture, AScanCodeOfThreeIsAKeyAndNoBreak) {
    // Ctrl+@ is the extended key 0, 3; a 0, 0 pair leaves the next 3 a real Ctrl+C.
    backend.press(std::string_view("\0\x03\0\0x", 5)).ctrlBreak();
    for (int expected : {0, 3, 0, 0, int{'x'}}) EXPECT_EQ(con.readKey(), expected);
    EXPECT_THROW(con.readKey(), BreakStop);
}

TEST_F(ConsoleFixture, WaitForKeyMovesTheScriptedClockAndPresents) {
    con.clrScr();
    // The key is due after 1500: the first wait uses up 1000 and fails, and the second finds it
    // after the remaining 500.
    backend.pause(1500).press("k");
    EXPECT_FALSE(con.waitForKey(1000));
    EXPECT_EQ(clock.now().second, 8);
    EXPECT_TRUE(con.waitForKey(1000));
    EXPECT_EQ(con.readKey(), 'k');
    EXPECT_GE(backend.presentCount, 1);
}

TEST_F(ConsoleFixture, AProgramWaitingOnADryScriptIsEndedWithEscThenBreak) {
    // An empty script answers Esc first, so a program can leave by itself; one that keeps reading
    // is stopped by BreakStop within 100 reads instead of hanging the test.
    EXPECT_EQ(con.readKey(), 27);
    EXPECT_THROW(
        for (int i = 0; i < 100; ++i) con.readKey(), BreakStop);
}

TEST_F(ConsoleFixture, ToneBelowNineteenHertzIsIgnored) {
    con.sound(18);
    con.sound(800);
    con.noSound();
    // The 18 leaves no record, and noSound is recorded as 0.
    EXPECT_EQ(backend.tones, (std::vector<int>{800, 0}));
}

TEST_F(ConsoleFixture, ABreakSignalledWhileTheStopWasOnEndsAtTheNextWriteAfterItIsOff) {
    // The signal is remembered even though the stop is switched off before anything notices it.
    // The throw uses it up, so the next write reports just a newer signal, and that one came with
    // the stop off.
    backend.signalBreak();
    con.setBreakCheck(false);
    EXPECT_THROW(con.write("x"), BreakStop);
    backend.signalBreak();
    EXPECT_NO_THROW(con.write("y")) << "a break while the stop is off is no stop";
}

TEST_F(ConsoleFixture, WriteGlyphsDrawsControlBytesAsTheirSymbols) {
    con.clrScr();
    con.gotoXY(3, 2);
    // Six bytes fill columns 3 to 8, leaving the cursor in column 9, and the bell byte makes no
    // beep.
    con.writeGlyphs(std::string_view("a\a\b\n\rz", 6));
    EXPECT_EQ(con.screen().rowText(2).substr(0, 16), "  a•◘◙♪z");
    EXPECT_EQ(con.whereX(), 9);
    EXPECT_EQ(con.whereY(), 2);
    EXPECT_EQ(backend.beeps, 0);
}
