// The built salvari on a pseudo-terminal, read through libvterm: start-up, the games window,
// the help, the viewer and the farewell, compared with the same run on the scripted console.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/fixture_database.h"
#include "support/scripted_platform.h"
#include "salvari/browser.h"
#include "vterm_harness.h"

using namespace testing_support;

namespace {

// The tests count on this order: two Downs from Zork reach 2001, and the letter a typed there
// finds Alpha, past Ääni and Bubble, though aladdin stands earlier in the list.
const std::vector<std::string> games = {"Zork", "aladdin", "2001", "Ääni", "Bubble", "Alpha", "Doom"};

// Fills the real program's folder and the scripted console's alike, which is what makes their
// screens comparable. Tip files are numbered from 1, so file 4 holds the tips of games[3], Ääni; a
// game added to the list needs the bound 7 raised too.
void writeDatabase(const TempDir& dir) {
    FixtureDatabase db(dir);
    db.writeSettings({"", "PELIT_IKKUNA_VÄRI = 4"});
    db.writeIndex(games);
    for (int g = 1; g <= 7; ++g) db.writeTipFile(g, {"Vinkki peliin " + games[g - 1], "Toinen rivi"});
}

e2e::RunOptions salvariIn(const TempDir& dir) {
    e2e::RunOptions options;
    options.program = SALVARI_PATH;
    options.workingDirectory = dir.path();
    options.environment = {{"COLORTERM", std::nullopt}};
    return options;
}

// The screen of the scripted console after the same keys, for comparison.
console::ScreenGrid scriptedScreen(std::string_view keys) {
    ScriptedPlatform p;
    writeDatabase(p.dir);
    // Ctrl+Break follows the keys to end the run, so the grid holds what the last key left. Each
    // call starts a new browser on a new folder, so keys must be the whole sequence since
    // start-up, not just the latest ones.
    p.backend.press(keys).ctrlBreak();
    p.run([](console::Platform& platform) {
        auto browser = std::make_unique<salvari::Browser>(platform);
        browser->run();
    });
    return p.console.screen();
}

void expectSameScreen(const e2e::TerminalRun& run, const console::ScreenGrid& expected) {
    for (int y = 1; y <= 25; ++y) {
        SCOPED_TRACE(y);
        std::string shown = run.rowText(y);
        std::string wanted = expected.rowText(y);
        // substr counts bytes, and a box or shade glyph takes three in UTF-8, so 69 cells of them
        // end at byte 207.
        if (y == 1) {
            // The clock shows the real time on the terminal.
            shown = shown.substr(0, 69 * 3);
            wanted = wanted.substr(0, 69 * 3);
        }
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
        EXPECT_EQ(shown, wanted);
    }
    // Text is compared on all rows, colours only at these nine cells. The trace number packs the
    // place: 2512 is column 25, row 12.
    for (auto [x, y] : {std::pair{1, 3}, {33, 3}, {5, 7}, {10, 9}, {25, 12}, {25, 14}, {30, 14}, {71, 12}, {41, 25}}) {
        SCOPED_TRACE(x * 100 + y);
        const console::Cell& cell = expected.at(x, y);
        // A blank shows no foreground, so the terminal need not be sent one.
        if (cell.ch != ' ') {
            EXPECT_EQ(e2e::describe(run.cell(x, y).foreground),
                      e2e::describe(e2e::terminalColour(console::foregroundOf(cell.attr))));
        }
        EXPECT_EQ(e2e::describe(run.cell(x, y).background),
                  e2e::describe(e2e::terminalColour(console::backgroundOf(cell.attr))));
    }
}

}  // namespace

TEST(SalvariEndToEnd, FromStartUpToTheFarewellBox) {
    TempDir dir;
    writeDatabase(dir);
    e2e::TerminalRun run(salvariIn(dir));

    // The program draws while the test reads, so each comparison waits first for text of the new
    // screen; without that it could catch a half-drawn one.
    ASSERT_TRUE(run.waitForText(9, "PELIT"));
    ASSERT_TRUE(run.waitForText(14, "Zork"));
    EXPECT_TRUE(run.altScreen());
    EXPECT_FALSE(run.cursorVisible());
    expectSameScreen(run, scriptedScreen(""));
    EXPECT_EQ(run.cell(30, 12).background, e2e::terminalColour(4));

    run.send("\x1b[B\x1b[B");
    ASSERT_TRUE(run.waitForText(14, "2001"));
    run.send("a");
    ASSERT_TRUE(run.waitFor([&] { return run.rowText(14).find("Alpha") != std::string::npos; }));
    expectSameScreen(run, scriptedScreen(std::string(console::keys::down) + std::string(console::keys::down) + "a"));

    run.send("\x1bOP");
    ASSERT_TRUE(run.waitForText(7, " Ohjeet "));
    run.send("x");
    ASSERT_TRUE(run.waitFor([&] { return run.rowText(7).find("Ohjeet") == std::string::npos; }));

    run.send("\r");
    ASSERT_TRUE(run.waitForText(6, " Alpha "));
    ASSERT_TRUE(run.waitForText(14, "Vinkki peliin Alpha"));
    run.send("\x1b");
    // PELIT is awaited before the name because the viewer's row 14, "Vinkki peliin Alpha", also
    // contains Alpha and would satisfy the next wait too early.
    ASSERT_TRUE(run.waitForText(9, "PELIT"));
    ASSERT_TRUE(run.waitForText(14, "Alpha"));

    run.send("\x1b");
    ASSERT_TRUE(run.waitForText(15, "Kiitos, kun käytit Salvaria!"));
    std::optional<int> status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    EXPECT_FALSE(run.altScreen());
    EXPECT_TRUE(run.cursorVisible());
    EXPECT_NE(run.rowText(1).find("Salvari v0.210"), std::string::npos);
    EXPECT_EQ(run.cell(2, 1).background, e2e::terminalColour(3));
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
    EXPECT_FALSE(dir.exists("salvari.tmp"));
}

TEST(SalvariEndToEnd, SearchingAFinnishNameAndReadingItsTips) {
    TempDir dir;
    writeDatabase(dir);
    e2e::TerminalRun run(salvariIn(dir));
    ASSERT_TRUE(run.waitForText(9, "PELIT"));

    // "Ää" as a UTF-8 terminal sends it: two bytes a letter.
    run.send("e");
    ASSERT_TRUE(run.waitForText(13, "Anna haettavan pelin nimen alkusosa:"));
    run.send("\xc3\x84\xc3\xa4");
    ASSERT_TRUE(run.waitForText(13, "alkusosa: Ää"));
    EXPECT_TRUE(run.cursorVisible());
    // The prompt's 36 characters, a space and two letters make 39 cells; starting in column 13
    // they end in column 51, with the cursor just after.
    EXPECT_EQ(run.cursor(), std::make_pair(52, 13));
    // The scripted console takes DOS key bytes, one for each letter, where the terminal was sent
    // two.
    const std::string typed = cp("Ää");
    expectSameScreen(run, scriptedScreen("e" + typed));

    run.send("\r");
    ASSERT_TRUE(run.waitForText(11, "Ää*.*"));
    EXPECT_EQ(run.cell(28, 13).text + run.cell(29, 13).text + run.cell(30, 13).text + run.cell(31, 13).text, "Ääni");
    EXPECT_EQ(run.cell(28, 13).background, e2e::terminalColour(7));
    EXPECT_FALSE(run.cursorVisible());
    expectSameScreen(run, scriptedScreen("e" + typed + "\r"));

    run.send("\r");
    ASSERT_TRUE(run.waitForText(14, "Vinkki peliin Ääni"));
    EXPECT_NE(run.rowText(6).find(" Ääni "), std::string::npos);
    run.send("\x1b");
    // Row 25 tells the list from the viewer here: row 14 already holds Ääni in the tip line, so it
    // alone would not show that Esc was handled.
    ASSERT_TRUE(run.waitFor([&] { return run.rowText(25).find("Poistuminen") != std::string::npos; }));
    // File order: the list stays on the game picked.
    ASSERT_TRUE(run.waitForText(14, "Ääni"));
    // The first Return submits the typed beginning, the second opens the game found, and Esc
    // leaves its tips.
    expectSameScreen(run, scriptedScreen("e" + typed + "\r\r\x1b"));

    run.send("\x1b");
    ASSERT_TRUE(run.waitForText(15, "Kiitos, kun käytit Salvaria!"));
    std::optional<int> status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    EXPECT_FALSE(dir.exists("salvari2.tmp"));
}

TEST(SalvariEndToEnd, AMissingIndexIsAPlainLineAtTheShell) {
    TempDir dir;
    // No database is written, so the program ends by itself without a key being sent.
    e2e::TerminalRun run(salvariIn(dir));
    std::optional<int> status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 2");
    EXPECT_TRUE(run.rowText(1).starts_with("VIRHE: En löydä Salvarin \\DATA\\PELINIMI.DAT - tiedostoa!"));
    EXPECT_FALSE(run.altScreen());
    EXPECT_EQ(run.cursor(), std::make_pair(1, 3));
}
