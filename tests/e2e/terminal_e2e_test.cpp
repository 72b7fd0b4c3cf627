// The terminal backend on a real terminal emulator: what the emulator shows equals the
// in-memory screen, keys arrive as DOS key bytes, and every way out restores the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "console/scripted_backend.h"
#include "demo_screen.h"
#include "vterm_harness.h"

namespace {

using e2e::Colour;
using e2e::TerminalRun;

// Indexed by DOS colour 0-7. DOS keeps blue in bit 0 and red in bit 2, ANSI the other way round,
// so only the entries where those two bits differ move: DOS 1 (blue) becomes 4 and DOS 6 (brown)
// becomes 3, while 0, 2, 5 and 7 stay.
constexpr std::array<int, 8> ansiOfDos = {0, 4, 2, 6, 1, 5, 3, 7};
// Indexed by the DOS colour itself, not by the ANSI number. Entry 6 is brown (AA5500), not the
// dark yellow that a plain bit pattern would give.
constexpr std::array<std::uint32_t, 16> vga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Gives the colour the emulator should report for a DOS colour number. With sixteen colours a
// foreground of 8-15 uses the bright half of the palette: 12 becomes 8 + ansiOfDos[4] = 9. A
// background goes straight into the table of eight, so it must be 0-7 there. In true colour the
// same 12 is simply vga[12], FF5555.
Colour dosColour(int dos, bool background, bool trueColour) {
    if (trueColour) return e2e::rgb(vga[static_cast<std::size_t>(dos)]);
    if (background) return e2e::indexed(ansiOfDos[static_cast<std::size_t>(dos)]);
    return e2e::indexed(dos >= 8 ? 8 + ansiOfDos[static_cast<std::size_t>(dos - 8)] : ansiOfDos[static_cast<std::size_t>(dos)]);
}

// Both parts are held by value, so they outlive the in-memory console that demoScreen() builds and
// drops.
struct Expected {
    console::ScreenGrid grid;
    console::CursorState cursor;
};

// The demo screen as the in-memory console holds it.
Expected demoScreen() {
    // The declaration order matters: the backend takes the clock and the console takes the
    // backend, so each must exist before the next and be destroyed after it.
    console::ScriptedClock clock;
    console::ScriptedBackend backend(clock);
    console::TextConsole screen(backend);
    screen.write(console::cp437("Tervetuloa näyttökokeeseen!"));
    screen.writeLine();
    e2e::drawDemoScreen(screen);
    return {screen.screen(), screen.cursorState()};
}

// Options for the demo program with extra environment variables. Tests that need another TERM or
// locale change `term` or `lang` in the returned value before they build the TerminalRun from it.
e2e::RunOptions demo(std::vector<std::pair<std::string, std::optional<std::string>>> environment = {}) {
    e2e::RunOptions options;
    options.program = CONSOLE_DEMO_PATH;
    options.environment = std::move(environment);
    return options;
}

// The alternate screen is looked at once, after the title has appeared. Tests with TERM=linux or a
// locale without UTF-8 can't use this: the first never enters the alternate screen, the second
// shows the title without its umlauts.
bool waitForDemo(TerminalRun& run) { return run.waitForText(1, "Näyttökoe") && run.altScreen(); }

// Code page 437 draws bytes 0 and 0xFF as empty cells, just like a space, so their foreground and
// blinking can't be seen.
bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Compares text, colours and cursor as they are at the moment of the call; nothing here waits, so
// the caller must first have seen the screen arrive. The rows are compared with their trailing
// blanks. Wrong cells are gathered into one string per row, so a failure names each bad column of
// the row in a single message.
void expectScreenEquals(const TerminalRun& run, const Expected& expected, bool trueColour) {
    for (int y = 1; y <= console::screenHeight; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(run.rowText(y), expected.grid.rowText(y));
        std::string wrong;
        for (int x = 1; x <= console::screenWidth; ++x) {
            const console::Cell& cell = expected.grid.at(x, y);
            e2e::CellInfo shown = run.cell(x, y);
            bool blank = isBlank(cell.ch);
            Colour fg = dosColour(console::foregroundOf(cell.attr), false, trueColour);
            Colour bg = dosColour(console::backgroundOf(cell.attr), true, trueColour);
            // The background counts in every cell, foreground and blinking only where a character
            // is visible. Bold and reverse are wrong even on a blank: brightness has to come from
            // the colour number, and swapped colours have to be sent as colours.
            if (shown.background != bg || (!blank && shown.foreground != fg) ||
                (!blank && shown.blink != console::blinks(cell.attr)) || shown.bold || shown.reverse)
                wrong += "x=" + std::to_string(x) + " fg " + e2e::describe(shown.foreground) + " bg " +
                         e2e::describe(shown.background) + (shown.blink ? " blink" : "") + "; ";
        }
        EXPECT_EQ(wrong, "");
    }
    EXPECT_EQ(run.cursorVisible(), expected.cursor.visible);
    // Column first, then row, on both sides.
    EXPECT_EQ(run.cursor(), std::make_pair(expected.cursor.x, expected.cursor.y));
}

TEST(TerminalScreen, EmulatorShowsTheInMemoryScreenInSixteenColours) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    expectScreenEquals(run, demoScreen(), false);
    // Bright colours are SGR 90-97, never bold.
    EXPECT_EQ(run.output().find("\x1b[1m"), std::string::npos);
}

TEST(TerminalScreen, EmulatorShowsTheVgaPaletteInTrueColour) {
    TerminalRun run(demo({{"COLORTERM", "truecolor"}}));
    ASSERT_TRUE(waitForDemo(run));
    expectScreenEquals(run, demoScreen(), true);
}

// Both variables are set, so the palette numbers expected here can only appear if DOS_COLORS wins
// over COLORTERM.
TEST(TerminalScreen, SixteenColourSettingOverridesTrueColour) {
    TerminalRun run(demo({{"COLORTERM", "truecolor"}, {"DOS_COLORS", "16"}}));
    ASSERT_TRUE(waitForDemo(run));
    expectScreenEquals(run, demoScreen(), false);
}

TEST(TerminalScreen, AsciiLookAlikesWhereTheLocaleIsNotUtf8) {
    e2e::RunOptions options = demo();
    options.lang = "C";
    TerminalRun run(options);
    ASSERT_TRUE(run.waitForText(1, "Nayttokoe") && run.altScreen());
    // The row is pure ASCII here, so byte offsets equal columns; in the row 20 check below, offset
    // 19 with length 12 means columns 20 to 31.
    EXPECT_EQ(run.rowText(1).substr(0, 45), "  Nayttokoe +=+ .:# ##### * oo* ^v>< aaoAAO  ");
    EXPECT_EQ(run.rowText(20).substr(19, 12), "|  Ikkuna  |");
}

TEST(TerminalScreen, KeysRedrawOnlyWhatChanged) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    // output() keeps growing through the whole run, so the difference in size is what the key
    // press alone added.
    std::size_t before = run.output().size();
    run.send("x");
    ASSERT_TRUE(run.waitForText(24, "key 1: 120"));
    std::size_t update = run.output().size() - before;
    // The row of the key and the cursor: far less than one row of the screen per cell.
    EXPECT_LT(update, 80u);
}

TEST(TerminalScreen, SmallWindowShowsANoticeUntilItIsLargeEnough) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    // Rows come first, then columns: 20 x 70 is too small both ways, and the later 30 x 100 is
    // larger than needed both ways.
    run.resize(20, 70);
    ASSERT_TRUE(run.waitForText(1, "Ikkuna on liian pieni."));
    EXPECT_NE(run.rowText(2).find("Tarvitaan 80 x 25 merkkiä."), std::string::npos);
    // The key is typed while the notice covers the screen. It must not bring the demo back, but it
    // isn't lost either: after the window grows, row 24 shows it as key 1.
    run.send("x");
    run.pump(100);
    EXPECT_EQ(run.rowText(1).find("Näyttökoe"), std::string::npos);
    run.resize(30, 100);
    ASSERT_TRUE(run.waitForText(1, "Näyttökoe"));
    Expected expected = demoScreen();
    EXPECT_EQ(run.rowText(24).substr(0, 10), "key 1: 120");
    for (int y = 1; y <= 23; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        // The emulator's rows are now 100 columns wide, so each is cut to the length of the
        // expected one. Both lengths are in bytes of the same text, so multi-byte characters do no
        // harm. Row 24 is left out because it now holds the key line.
        EXPECT_EQ(run.rowText(y).substr(0, expected.grid.rowText(y).size()), expected.grid.rowText(y));
    }
}

TEST(TerminalKeys, TerminalBytesArriveAsDosKeyBytes) {
    struct Case {
        // `dos` is the text the demo prints after the key's number: one decimal byte for a plain
        // key, or 0 and a second byte for an extended one, so Up reads "0 72".
        const char* name;
        std::string bytes;
        const char* dos;
    };
    // Several encodings of one key must give the same bytes, as with the three forms of F1. The
    // last two cases put a terminal's answer before a letter: the answer must be swallowed whole,
    // leaving only the letter as a key.
    const std::vector<Case> cases = {
        {"xterm Up", "\x1b[A", "0 72"},          {"app Down", "\x1bOB", "0 80"},
        {"xterm Home", "\x1b[H", "0 71"},        {"tmux Home", "\x1b[1~", "0 71"},
        {"tmux End", "\x1b[4~", "0 79"},         {"PgUp", "\x1b[5~", "0 73"},
        {"PgDn", "\x1b[6~", "0 81"},             {"F1", "\x1bOP", "0 59"},
        {"linux F1", "\x1b[[A", "0 59"},         {"rxvt F1", "\x1b[11~", "0 59"},
        {"Shift+F1", "\x1b[1;2P", "0 84"},       {"xterm F11", "\x1b[23~", "0 133"},
        {"Ctrl+Right", "\x1b[1;5C", "0 116"},    {"Del", "\x1b[3~", "0 83"},
        {"Shift+Tab", "\x1b[Z", "0 15"},         {"Alt+x", "\x1bx", "0 45"},
        {"Enter", "\r", "13"},                   {"Backspace", "\x7f", "8"},
        {"Ctrl+Z", "\x1a", "26"},                {"a umlaut", "\xc3\xa4", "132"},
        {"answer then x", "\x1b[?1;2cx", "120"}, {"OSC then y", "\x1b]11;rgb:0/0/0\x07" "y", "121"},
    };
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    // One program run takes all the cases, and the running number proves that each gives exactly
    // one key. If part of a sequence leaked through as a key of its own, the number would be ahead
    // and the waits would fail.
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.send(c.bytes);
        std::string expected = "key " + std::to_string(++count) + ": " + c.dos;
        ASSERT_TRUE(run.waitForText(24, expected)) << run.rowText(24);
    }
    // A lone ESC is a key only once no sequence follows it in time, so the test waits for its 27
    // before sending anything else.
    run.send("\x1b");
    ASSERT_TRUE(run.waitForText(24, "key " + std::to_string(++count) + ": 27"));
    // A sequence cut in two by a short pause must still arrive as one Down key.
    run.send("\x1b[");
    run.pump(5);
    run.send("B");
    ASSERT_TRUE(run.waitForText(24, "key " + std::to_string(++count) + ": 0 80"));
}

TEST(TerminalKeys, TermDecidesWhatCsi23Means) {
    e2e::RunOptions options = demo();
    options.term = "linux";
    TerminalRun run(options);
    ASSERT_TRUE(run.waitForText(1, "Näyttökoe"));
    // The same bytes give 0 133 (F11) in the table of cases above; with TERM=linux they must give
    // 0 84, the code of Shift+F1.
    run.send("\x1b[23~");
    EXPECT_TRUE(run.waitForText(24, "key 1: 0 84"));
}

TEST(TerminalKeys, EscDelaySettingLengthensTheWaitForAnEscSequence) {
    TerminalRun slow(demo({{"ESCDELAY", "400"}}));
    ASSERT_TRUE(waitForDemo(slow));
    // The x comes while the program is still waiting for the rest of a sequence, so the two bytes
    // join into Alt+x as key 1. In the second run the same pause outlasts the default wait: ESC is
    // key 1 by itself and x is key 2.
    slow.send("\x1b");
    slow.pump(100);
    slow.send("x");
    EXPECT_TRUE(slow.waitForText(24, "key 1: 0 45"));

    TerminalRun normal(demo());
    ASSERT_TRUE(waitForDemo(normal));
    normal.send("\x1b");
    normal.pump(100);
    normal.send("x");
    EXPECT_TRUE(normal.waitForText(24, "key 2: 120"));
}

TEST(TerminalKeys, CtrlCIsByteThreeWhileTheStopIsOff) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    // After this key Ctrl+C no longer ends the demo, as it does in EveryWayOutRestoresTheTerminal.
    // Both the typed byte and a SIGINT from outside must then arrive as key 3.
    run.send("b");
    ASSERT_TRUE(run.waitForText(24, "key 1: 98"));
    run.send("\x03");
    ASSERT_TRUE(run.waitForText(24, "key 2: 3"));
    run.signal(SIGINT);
    ASSERT_TRUE(run.waitForText(24, "key 3: 3"));
}

TEST(TerminalSound, BeepAndToneRingTheBellOnce) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    std::size_t start = run.output().size();
    run.send("w");
    ASSERT_TRUE(run.waitForText(24, "key 1: 119"));
    run.send("t");
    ASSERT_TRUE(run.waitForText(24, "key 2: 116"));
    std::string after = run.output().substr(start);
    EXPECT_EQ(std::count(after.begin(), after.end(), '\a'), 2);
}

// Each entry uses either `keys` or `signal`; the other stays empty or 0 and is skipped.
struct WayOut {
    const char* name;
    std::string keys;  // sent to the program, or
    int signal;        // sent to the process
    // In the words of e2e::describeStatus: "exit N" for a normal exit, "signal N" for a death by
    // signal. The signal numbers are those of Linux.
    std::string status;
    std::string normalScreen;  // a text the normal screen shows afterwards
};

TEST(TerminalLifeCycle, EveryWayOutRestoresTheTerminal) {
    // Except for SIGINT, which ends like Ctrl+Break with exit code 255, the signals must still
    // kill the process after the terminal is restored, so that its parent sees the true cause.
    const std::vector<WayOut> ways = {
        {"normal end", "q", 0, "exit 0", "Näkemiin!"},
        {"run-time error", "e", 0, "exit 2", "Runtime error 002 at "},
        {"Ctrl+C as Ctrl+Break", "\x03", 0, "exit 255", "^C"},
        {"interrupt signal", "", SIGINT, "exit 255", "^C"},
        {"SIGTERM", "", SIGTERM, "signal 15", "Tervetuloa"},
        {"SIGHUP", "", SIGHUP, "signal 1", "Tervetuloa"},
        {"SIGQUIT", "", SIGQUIT, "signal 3", "Tervetuloa"},
        {"SIGSEGV", "", SIGSEGV, "signal 11", "Tervetuloa"},
        {"SIGABRT", "", SIGABRT, "signal 6", "Tervetuloa"},
        {"SIGILL", "", SIGILL, "signal 4", "Tervetuloa"},
        {"SIGUSR1", "", SIGUSR1, "signal 10", "Tervetuloa"},
        {"SIGPIPE", "", SIGPIPE, "signal 13", "Tervetuloa"},
        {"abort", "a", 0, "signal 6", "Tervetuloa"},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        TerminalRun run(demo());
        ASSERT_TRUE(waitForDemo(run));
        // Shows that the demo really changed the terminal settings. Without this, the comparison
        // after the exit would also pass for a program that never touched them.
        EXPECT_NE(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
        if (!way.keys.empty()) run.send(way.keys);
        if (way.signal != 0) run.signal(way.signal);
        auto status = run.waitExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(e2e::describeStatus(*status), way.status);
        EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
        EXPECT_FALSE(run.altScreen());
        EXPECT_TRUE(run.cursorVisible());
        bool shown = false;
        for (int y = 1; y <= 25; ++y) shown = shown || run.rowText(y).find(way.normalScreen) != std::string::npos;
        EXPECT_TRUE(shown) << way.normalScreen;
    }
}

TEST(TerminalLifeCycle, NormalEndLeavesItsLinesOnTheNormalScreen) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    run.send("q");
    ASSERT_TRUE(run.waitExit());
    EXPECT_TRUE(run.rowText(1).starts_with("Tervetuloa näyttökokeeseen! "));
    EXPECT_TRUE(run.rowText(2).starts_with("Näkemiin! "));
    // Bright yellow on blue: DOS 14 becomes 8 + ansiOfDos[6] = 11, and DOS 1 becomes 4.
    // "Näkemiin!" fills columns 1 to 9, so column 10, checked last, is the first cell past the
    // text.
    EXPECT_EQ(run.cell(1, 2).foreground, e2e::indexed(11));
    EXPECT_EQ(run.cell(1, 2).background, e2e::indexed(4));
    EXPECT_TRUE(run.rowText(3).starts_with("Loppu. "));
    // A default-constructed Colour stands for the terminal's own default colour, not for black.
    EXPECT_EQ(run.cell(1, 3).foreground, Colour{});
    EXPECT_EQ(run.cell(1, 3).background, Colour{});
    // Trailing blanks are left out and the colours reset at each line end.
    EXPECT_EQ(run.cell(10, 2).background, Colour{});
}

TEST(TerminalLifeCycle, LinuxConsoleHasNoAlternateScreenAndIsClearedOnTheWayOut) {
    e2e::RunOptions options = demo();
    options.term = "linux";
    TerminalRun run(options);
    // waitForDemo() would fail here, since it also asks for the alternate screen.
    ASSERT_TRUE(run.waitForText(1, "Näyttökoe"));
    EXPECT_FALSE(run.altScreen());
    expectScreenEquals(run, demoScreen(), false);
    run.send("q");
    auto status = run.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    // With no normal screen to return to, the closing lines start at row 1 and the greeting is
    // gone; in the test above they come below it, from row 2. The blank row 5 shows that the demo
    // picture was erased.
    EXPECT_TRUE(run.rowText(1).starts_with("Näkemiin! "));
    EXPECT_TRUE(run.rowText(2).starts_with("Loppu. "));
    EXPECT_EQ(run.rowText(5), std::string(80, ' '));
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
}

TEST(TerminalLifeCycle, StopFromOutsideGivesTheTerminalBackUntilContinued) {
    TerminalRun run(demo());
    ASSERT_TRUE(waitForDemo(run));
    run.signal(SIGTSTP);
    // The settings may be compared only once the process has really stopped, since it restores the
    // terminal before that.
    ASSERT_TRUE(run.waitStopped());
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
    EXPECT_FALSE(run.altScreen());
    run.signal(SIGCONT);
    // Waits for both signs of the return, the alternate screen and the redrawn title, before the
    // full comparison that follows.
    ASSERT_TRUE(run.waitFor([&] { return run.altScreen() && run.rowText(1).find("Näyttökoe") != std::string::npos; }));
    expectScreenEquals(run, demoScreen(), false);
    run.send("q");
    auto status = run.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
}

TEST(TerminalLifeCycle, NoTerminalIsAClearErrorBeforeAnythingElse) {
    std::string command = std::string(CONSOLE_DEMO_PATH) + " </dev/null >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code may be read only after a normal exit is
    // confirmed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The order of the redirections matters: standard error first joins the captured pipe, then
    // standard output alone goes to /dev/null. The other way round both would vanish and the
    // captured text would be empty. The comparison covers all that was captured, so extra output
    // fails too.
    std::string withMessage = "test \"$(" + std::string(CONSOLE_DEMO_PATH) +
                              " </dev/null 2>&1 >/dev/null)\" = \"console_demo: standard input and output must be a terminal\"";
    EXPECT_EQ(std::system(withMessage.c_str()), 0);
}

}  // namespace
