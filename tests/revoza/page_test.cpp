/*
 * Checks the page the reader draws and how keys move it. Each test writes its files and queues its
 * keys before start, which runs the program to its end; the assertions then read the last page
 * presented while it waited for a key, since the live screen is blanked before the end.
 * readerCurrent is the line on row 13, and expectPage derives the other text rows from it, so
 * scrolling is checked both in the reader's state and in the picture.
 */
#include <gtest/gtest.h>

#include "console/scripted_backend.h"
#include "reader_run.h"

namespace {

using revoza_test::ReaderRun;
using revoza_test::repeat;
namespace keys = console::keys;

// The pieces add up to 78 columns, the width between the borders. The bar is not symmetrical: 15
// medium blocks on the left, 14 on the right.
const std::string bar = repeat(10, "▓") + repeat(15, "▒") + repeat(29, "░") + repeat(14, "▒") + repeat(10, "▓");
const std::string manualTitle = "▓" + std::string(32, ' ') + "Salvari Manuaali" + std::string(30, ' ') + "▓";

// A text row as shown: the borders and the text padded to 78 columns (text in UTF-8).
std::string textRow(const std::string& text) {
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "a○b☺" has 8
    // bytes but 4 columns, so 74 blanks follow. The text must not exceed 78 columns, or the
    // unsigned subtraction wraps round.
    std::size_t columns = 0;
    for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
    return "▓" + text + std::string(78 - columns, ' ') + "▓";
}

// Rows 4..22 of the page for a file of numbered lines with `current` on row 13.
void expectPage(const ReaderRun& run, int current, int lineCount) {
    for (int r = 4; r <= 22; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        // Row 4 shows current - 9 and row 22 current + 9; rows that fall outside the file must be
        // blank.
        int line = current + r - 13;
        std::string text = line >= 1 && line <= lineCount ? "rivi " + std::to_string(line) : "";
        EXPECT_EQ(run.shown(r), textRow(text));
    }
}

TEST(ReaderPage, FiveLinesStandAroundTheMiddleRowBetweenTheBars) {
    ReaderRun run;
    run.dir.writeFile("salvari.txt", revoza_test::numberedLines(5));
    ASSERT_EQ(run.start(), 0);
    EXPECT_EQ(run.shown(1), " " + bar + " ");
    EXPECT_EQ(run.shown(2), manualTitle);
    EXPECT_EQ(run.shown(3), "▓" + bar + "▓");
    expectPage(run, 5, 5);
    EXPECT_EQ(run.shown(9), textRow("rivi 1"));
    EXPECT_EQ(run.shown(13), textRow("rivi 5"));
    EXPECT_EQ(run.shown(23), "▓" + bar + "▓");
    EXPECT_EQ(run.shown(24), manualTitle);
    EXPECT_EQ(run.shown(25), " " + bar + " ");

    // Everything is on cyan: bars, borders and title red, text black.
    struct Spot {
        int x, y, foreground;
    } spots[] = {{2, 1, 4}, {40, 2, 4}, {79, 3, 4}, {1, 13, 4}, {80, 4, 4}, {2, 9, 0}, {79, 22, 0}, {60, 25, 4}};
    for (const auto& s : spots) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        EXPECT_EQ(run.shownBackground(s.x, s.y), 3);
        EXPECT_EQ(run.shownForeground(s.x, s.y), s.foreground);
    }
    // The corner cells hold blanks, so only their background can be seen.
    for (int x : {1, 80})
        for (int y : {1, 25}) EXPECT_EQ(run.shownBackground(x, y), 3) << x << "," << y;
}

TEST(ReaderPage, AShortFileDoesNotMove) {
    for (std::string script : {std::string(keys::down), std::string(keys::up), std::string(keys::end),
                               std::string(keys::home), std::string(keys::pageDown) + std::string(keys::pageUp),
                               std::string(keys::down) + std::string(keys::down)}) {
        ReaderRun run;
        run.dir.writeFile("salvari.txt", revoza_test::numberedLines(5));
        run.backend.press(script).press(keys::esc);
        ASSERT_EQ(run.start(), 0);
        // With fewer than ten lines the page starts on the last one, which is also the lower
        // limit, so no key has room to move.
        EXPECT_EQ(run.reader->readerCurrent, 5);
        expectPage(run, 5, 5);
    }
}

TEST(ReaderPage, KeysScrollAHundredLineFile) {
    using std::string;
    // The current line stays between 10 and 100 and a page is 22 lines. Five PgDn go 32, 54, 76,
    // 98 and then stop at 100; "QQI" goes 32, 54 and back to 32.
    struct Case {
        const char* name;
        string script;
        int current;
    } cases[] = {
        {"first page", "", 10},
        {"Down", string(keys::down), 11},
        {"Up at the top", string(keys::up), 10},
        {"PgUp at the top", string(keys::pageUp), 10},
        {"End", string(keys::end), 100},
        {"End then Down", string(keys::end) + string(keys::down), 100},
        {"End then Up", string(keys::end) + string(keys::up), 99},
        {"End then Home", string(keys::end) + string(keys::home), 10},
        {"PgDn", string(keys::pageDown), 32},
        {"PgDn then PgUp", string(keys::pageDown) + string(keys::pageUp), 10},
        {"PgDn five times", repeat(5, string(keys::pageDown)), 100},
        {"End then PgUp", string(keys::end) + string(keys::pageUp), 78},
        {"P is Down", "P", 11},
        {"p does nothing", "p", 10},
        {"Q is PgDn, I is PgUp", "QQI", 32},
        {"O is End, H is Up, G is Home", "OH", 99},
        {"G is Home", "OG", 10},
        {"other keys do nothing", string(keys::left) + "x\r" + string(keys::f1), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run;
        run.dir.writeFile("salvari.txt", revoza_test::numberedLines(100));
        run.backend.press(c.script).press(keys::esc);
        ASSERT_EQ(run.start(), 0);
        EXPECT_EQ(run.reader->readerCurrent, c.current);
        expectPage(run, c.current, 100);
    }
}

TEST(ReaderPage, EscEndsThePageAtOnce) {
    ReaderRun run;
    run.dir.writeFile("salvari.txt", revoza_test::numberedLines(100));
    // Down is queued behind Esc only to be left over: an unfinished script proves that nothing was
    // read after Esc.
    run.backend.press(keys::esc).press(keys::down);
    ASSERT_EQ(run.start(), 0);
    EXPECT_FALSE(run.backend.scriptDone()) << "the key after Esc is never read";
    EXPECT_EQ(run.reader->lastKey, 27);
}

TEST(ReaderPage, TheTitleIsTheManualsOnlyForTheManualsExactName) {
    struct Case {
        std::vector<std::string> arguments;
        std::string title;
    } cases[] = {
        {{}, manualTitle},
        {{"salvari.txt"}, manualTitle},
        {{"SALVARI.TXT"}, "▓" + std::string(33, ' ') + "SALVARI.TXT" + std::string(34, ' ') + "▓"},
        {{"Salvari.txt"}, "▓" + std::string(33, ' ') + "Salvari.txt" + std::string(34, ' ') + "▓"},
        {{"salvari.txt1"}, "▓" + std::string(33, ' ') + "salvari.txt1" + std::string(33, ' ') + "▓"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        ReaderRun run;
        // Only the lower-case name is written, yet "SALVARI.TXT" must open too: finding the file
        // ignores case, while choosing the title does not. "salvari.txt1" shows that a matching
        // beginning is not enough.
        run.dir.writeFile("salvari.txt", "ohje\r\n");
        run.dir.writeFile("salvari.txt1", "ohje\r\n");
        ASSERT_EQ(run.start(c.arguments), 0);
        EXPECT_EQ(run.shown(2), c.title);
        EXPECT_EQ(run.shown(24), c.title);
    }
}

TEST(ReaderPage, ATwelveCharacterNameEndsInColumnFortySix) {
    ReaderRun run;
    run.dir.writeFile("ABCDEFGH.TXT", "teksti\r\n");
    ASSERT_EQ(run.start({"ABCDEFGH.TXT"}), 0);
    // The name starts in column 35 and its 12 characters end in 46, so the slice takes in one
    // blank on each side.
    EXPECT_EQ(run.shownText(34, 47, 2), " ABCDEFGH.TXT ");
    EXPECT_EQ(run.shownText(80, 80, 2), "▓");
    EXPECT_EQ(run.shownForeground(46, 24), 4);
    EXPECT_EQ(run.shownText(34, 47, 24), " ABCDEFGH.TXT ");
}

TEST(ReaderPage, LinesAreWrittenByteForByte) {
    ReaderRun run;
    // Of two lines the second is current, so the first stands on row 12. The tab must fill one
    // cell with its code-page symbol instead of moving to a tab stop.
    run.dir.writeFile("salvari.txt", "a\tb\x01\r\n" + std::string(78, '#') + "\r\n");
    ASSERT_EQ(run.start(), 0);
    EXPECT_EQ(run.shown(12), textRow("a○b☺"));
    EXPECT_EQ(run.shown(13), "▓" + std::string(78, '#') + "▓");
}

TEST(ReaderPage, BellAndBackspaceInALineShowAsSymbolsAndKeepTheBorder) {
    ReaderRun run;
    // Acted on as controls, these bytes would beep or step back over the left border; each must
    // take one cell instead.
    run.dir.writeFile("salvari.txt", "\b\bab\ac\r\nrivi 2\r\n");
    ASSERT_EQ(run.start(), 0);
    EXPECT_EQ(run.shown(12), textRow("◘◘ab•c"));
    EXPECT_EQ(run.backend.beeps, 0);
}

}  // namespace
