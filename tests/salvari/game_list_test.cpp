/*
 * Checks the games list: its rows, counter, sounds, keys and ways out. Apart from the frame test,
 * which calls the drawing routines directly, the tests run the whole browser over a small index
 * with queued key bytes and look at what it last showed, sounded or left on disk. Row 14 holds the
 * bar with the current position p, and row y stands for position p + y - 14, which the expected
 * rows build on. Exit code 0 means the list was left with Esc, 255 that Ctrl+Break stopped the
 * program with its window still open.
 */
#include <gtest/gtest.h>

#include "browser_session.h"

using namespace testing_support;
using console::keys::down;

namespace {

// Game g is named after its number, so the text of a row tells which position it shows.
std::vector<std::string> numberedGames(int count) {
    std::vector<std::string> names;
    for (int g = 1; g <= count; ++g) names.push_back("Game" + std::to_string(g));
    return names;
}

// The width counts bytes, not columns: a UTF-8 letter such as ä takes two, so a text holding one
// needs a width one larger. A longer text is cut.
std::string padded(const std::string& text, std::size_t width) {
    std::string out = text;
    out.resize(width, ' ');
    return out;
}

// The name on a list row, from column 25, and the counter on the top border.
std::string nameOnRow(const ScriptedPlatform& p, int y) { return shownText(p, 25, 40, y); }
std::string counter(const ScriptedPlatform& p) { return shownText(p, 60, 70, 9); }

const std::string interiorBlank(59, ' ');

}  // namespace

TEST(GameList, FrameShadowAndFooter) {
    ScriptedPlatform p;
    withBrowser(p, [](salvari::Browser& b) {
        b.listColour = 6;
        b.drawListFrame();
        EXPECT_EQ(b.winX, 10);
        EXPECT_EQ(b.winY, 9);
        EXPECT_EQ(console::foregroundOf(b.console.textAttr()), 1);
        EXPECT_EQ(console::backgroundOf(b.console.textAttr()), 0);
        b.drawListFooter();
        EXPECT_EQ(console::foregroundOf(b.console.textAttr()), 3);
        EXPECT_EQ(console::backgroundOf(b.console.textAttr()), 1);
    });
    // 4 + 22 + 7 + 27 + 1 = 61 columns, 10 to 70. The shadow is two columns wide on the right and
    // one row high below, and starts one row down, so columns 71 to 73 beside the top border stay
    // blank.
    EXPECT_EQ(p.text(10, 70, 9), "┌[■]" + times(22, "─") + " PELIT " + times(27, "─") + "┐");
    for (int y = 10; y <= 18; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(p.text(9, 72, y), " │" + interiorBlank + "│░░");
    }
    EXPECT_EQ(p.text(9, 73, 19), " └" + times(59, "─") + "┘░░ ");
    EXPECT_EQ(p.text(10, 73, 20), " " + times(62, "░") + " ");
    EXPECT_EQ(p.text(71, 73, 9), "   ");
    EXPECT_EQ(p.foreground(10, 9), 0);
    EXPECT_EQ(p.background(40, 15), 6);
    EXPECT_EQ(p.foreground(71, 10), 1);
    EXPECT_EQ(p.background(71, 10), 0);
    EXPECT_EQ(p.foreground(11, 20), 1);

    EXPECT_EQ(p.row(24), times(40, "─") + "┬" + times(39, "─"));
    EXPECT_EQ(p.row(25), std::string(9, ' ') + "F1  =  Näppäinohjeet" + std::string(11, ' ') + "│" +
                             std::string(11, ' ') + "ESC  =  Poistuminen" + std::string(9, ' '));
    // The bottom right cell has attribute 0x07, not the footer's 3 on 1, so the footer's colours
    // end before column 80.
    EXPECT_EQ(p.cell(80, 25).attr, 0x07);
    EXPECT_EQ(p.foreground(41, 25), 3);
    EXPECT_EQ(p.background(41, 25), 1);
}

TEST(GameList, RowsAroundTheFirstPositionShowEntryZeroOrNothing) {
    for (bool alphabetical : {false, true}) {
        SCOPED_TRACE(alphabetical ? "alphabetical" : "file order");
        ScriptedPlatform p;
        if (alphabetical) FixtureDatabase(p.dir).writeSettings({"", "", "", "AAKKOSJÄRJESTYS = ON"});
        FixtureDatabase(p.dir).writeIndex(GameIndex{.names = numberedGames(9), .entryZero = "Nolla"});
        EXPECT_EQ(runBrowser(p), 0);
        // Rows 10 to 12 stand for positions -3 to -1. File order leaves them blank, but the
        // alphabetical list shows entry zero there, as both orders do for position 0 on row 13.
        for (int y = 10; y <= 12; ++y)
            EXPECT_EQ(shownText(p, 11, 69, y), alphabetical ? padded(std::string(14, ' ') + "Nolla", 59) : interiorBlank);
        EXPECT_EQ(nameOnRow(p, 13), padded("Nolla", 16));
        EXPECT_EQ(nameOnRow(p, 14), padded("Game1", 16));
        EXPECT_EQ(nameOnRow(p, 18), padded("Game5", 16));
        EXPECT_EQ(console::backgroundOf(shownCell(p, 11, 14).attr), 7);
        EXPECT_EQ(console::backgroundOf(shownCell(p, 69, 14).attr), 7);
        EXPECT_EQ(console::backgroundOf(shownCell(p, 70, 14).attr), 5);
        EXPECT_EQ(console::backgroundOf(shownCell(p, 11, 13).attr), 5);
        EXPECT_EQ(console::backgroundOf(shownCell(p, 11, 15).attr), 5);
        EXPECT_EQ(console::foregroundOf(shownCell(p, 25, 14).attr), 0);
        EXPECT_EQ(counter(p), " 1/9 ─────┐");
    }
}

TEST(GameList, RowsAfterTheLastPositionShowTheEntriesBeyondTheCount) {
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        GameIndex index;
        std::string rows[4];  // rows 15..18
    };
    // End puts the last position on the bar, so rows 15 to 18 stand for count + 1 to count + 4.
    // File order shows what the index holds there: Extra sits in slot 7, just after six games. In
    // alphabetical order those positions lead to entry zero.
    const Case cases[] = {
        {"file order", {}, {.names = numberedGames(6), .rawNames = {{7, "Extra"}}}, {"Extra", "", "", ""}},
        {"file order, 500 games", {}, {.names = numberedGames(500)}, {"", "", "", ""}},
        {"alphabetical",
         {"", "", "", "AAKKOSJÄRJESTYS = ON"},
         {.names = numberedGames(6), .entryZero = "Nolla"},
         {"Nolla", "Nolla", "Nolla", "Nolla"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeSettings(c.settings);
        FixtureDatabase(p.dir).writeIndex(c.index);
        p.backend.press(console::keys::end);
        EXPECT_EQ(runBrowser(p), 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(nameOnRow(p, 15 + k), padded(c.rows[k], 16));
    }
}

TEST(GameList, MovementKeysAreClampedOnTheNextPass) {
    using namespace console::keys;
    struct Case {
        std::string keys;
        int position;
    };
    const Case cases[] = {
        {"", 1},
        {std::string(down), 2},
        {"P", 2},
        {"Q", 6},
        {std::string(pageDown) + std::string(pageDown), 11},
        {"QQQQQ", 20},
        {std::string(end), 20},
        {"OH", 19},
        {std::string(end) + std::string(home), 1},
        {"OG", 1},
        {"QI", 1},
        {"PPI", 1},
        {"OPPP", 20},
        {"OIII", 5},
        {"PPPPPPPPPPPPPPPPPPQ", 20},
        {std::string(up), 1},
        {"H", 1},
        {"Ppoqgix", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeIndex(numberedGames(20));
        p.backend.press(c.keys);
        EXPECT_EQ(runBrowser(p), 0);
        EXPECT_EQ(nameOnRow(p, 14), padded("Game" + std::to_string(c.position), 16));
        EXPECT_EQ(shownText(p, 60, 60 + 6, 9).substr(0, 2 + std::to_string(c.position).size()),
                  " " + std::to_string(c.position) + "/");
    }
}

TEST(GameList, EveryPassClicksAndExtendedKeysTakeTwoPasses) {
    struct Case {
        std::string_view keys;
        bool click;
        int passes;  // the key passes, the pass whose wait ends with Esc, and the Esc pass
    };
    // The down key costs one pass for its zero byte and one for P; with the two passes around Esc
    // that makes 4. The key x, which moves nothing, clicks like the others.
    const Case cases[] = {
        {down, true, 4},
        {"P", true, 3},
        {console::keys::up, true, 4},
        {"x", true, 3},
        {down, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.click ? " click" : ""));
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeSettings({c.click ? "ÄÄNET = ON" : "ÄÄNET = OFF"});
        FixtureDatabase(p.dir).writeIndex(numberedGames(3));
        p.backend.press(c.keys);
        EXPECT_EQ(runBrowser(p), 0);
        std::vector<int> expected;
        // A pass with sound on records the pair 800 and 0, so 4 passes leave eight entries; with
        // sound off the list stays empty.
        for (int pass = 0; pass < c.passes; ++pass) expected.insert(expected.end(), {800, 0});
        EXPECT_EQ(p.backend.tones, expected);
    }
}

TEST(GameList, CentringPutsNamesInTheMiddleAndBackToColumn25) {
    const std::string longName(40, 'L');
    struct Case {
        std::string keys;
        std::vector<std::string> settings;
        int longColumn, shortColumn;
    };
    // k toggles centring and the setting gives the starting state, so the setting followed by k is
    // back at column 25. Capital K changes nothing. In the interior, columns 11 to 69, the 40
    // letters at column 20 end at 59, and the S at 39 has 28 blanks before it and 30 after.
    const Case cases[] = {
        {"", {}, 25, 25},
        {"k", {}, 20, 39},
        {"kk", {}, 25, 25},
        {"", {"", "", "", "", "", "PELIEN_KESKITYS = ON"}, 20, 39},
        {"k", {"", "", "", "", "", "PELIEN_KESKITYS = ON"}, 25, 25},
        {"K", {}, 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + std::to_string(c.settings.size()));
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeSettings(c.settings);
        FixtureDatabase(p.dir).writeIndex({longName, "S"});
        p.backend.press(c.keys);
        EXPECT_EQ(runBrowser(p), 0);
        EXPECT_EQ(shownText(p, 11, 69, 14),
                  std::string(c.longColumn - 11, ' ') + longName + std::string(69 - c.longColumn - 39, ' '));
        EXPECT_EQ(shownText(p, 11, 69, 15),
                  std::string(c.shortColumn - 11, ' ') + "S" + std::string(69 - c.shortColumn, ' '));
    }
}

TEST(GameList, TheCounterIsNeverClearedAndCoversTheCornerWhenLong) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(numberedGames(500));
    // O goes to 500, 80 page-ups of five reach 100, and H steps to 99, so the counter gets one
    // digit shorter on the last move.
    p.backend.press("O" + std::string(80, 'I') + "H");
    EXPECT_EQ(runBrowser(p), 0);
    EXPECT_EQ(nameOnRow(p, 14), padded("Game99", 16));
    // " 100/500 ──" filled columns 60..70 on the way; " 99/500 ──" leaves column 70 as it was.
    EXPECT_EQ(shownText(p, 59, 70, 9), "─ 99/500 ───");
}

TEST(GameList, AThreeDigitPositionOfAThreeDigitCountFillsColumns60To70) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(numberedGames(500));
    p.backend.press("O" + std::string(80, 'I'));
    EXPECT_EQ(runBrowser(p), 0);
    EXPECT_EQ(nameOnRow(p, 14), padded("Game100", 16));
    EXPECT_EQ(shownText(p, 59, 70, 9), "─ 100/500 ──");
}

TEST(GameList, AnEmptyIndexStaysAtPositionZero) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(GameIndex{.entryZero = "Nolla"});
    // With a count of 0 the upper limit wins over the first position: after these keys the
    // position is still 0, so the bar shows entry zero and row 13, position -1, is blank.
    p.backend.press(std::string(down) + "Q" + std::string(console::keys::home));
    EXPECT_EQ(runBrowser(p), 0);
    EXPECT_EQ(counter(p), " 0/0 ─────┐");
    EXPECT_EQ(nameOnRow(p, 14), padded("Nolla", 16));
    EXPECT_EQ(shownText(p, 11, 69, 13), interiorBlank);
}

TEST(GameList, SwitchingOrderKeepsThePosition) {
    // Games 1..10 are J, I, ..., A: the seventh alphabetically is game 4, "G".
    std::vector<std::string> names;
    for (char c = 'J'; c >= 'A'; --c) names.push_back(std::string(1, c) + "-peli");
    struct Case {
        std::string keys;
        std::string bar;
    };
    // Six P lead from 1 to position 7. Switching with a changes which game that position means, D
    // in file order and G in the alphabet, while the number stays 7. A second a returns to D;
    // capital A does not switch.
    const Case cases[] = {
        {"PPPPPP", "D-peli"},
        {"PPPPPPa", "G-peli"},
        {"PPPPPPaa", "D-peli"},
        {"PPPPPPaaa", "G-peli"},
        {"aPPPPPP", "G-peli"},
        {"PPPPPPA", "D-peli"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeIndex(names);
        p.backend.press(c.keys);
        EXPECT_EQ(runBrowser(p), 0);
        EXPECT_EQ(nameOnRow(p, 14), padded(c.bar, 16));
        EXPECT_EQ(counter(p).substr(0, 6), " 7/10 ");
    }
}

TEST(GameList, EscDeletesTheScratchFilesAndSaysGoodbye) {
    for (bool scratch : {false, true}) {
        SCOPED_TRACE(scratch ? "with scratch files" : "without");
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeIndex(numberedGames(3));
        if (scratch) {
            p.dir.writeFile("salvari.tmp", "x");
            p.dir.writeFile("SALVARI2.TMP", "y");
        }
        // The P after Esc must stay unread, which scriptDone shows below: the list takes no more
        // keys once it has handled Esc.
        p.backend.press("P").press(console::keys::esc).press("P");
        EXPECT_EQ(runBrowser(p), 0);
        EXPECT_FALSE(p.dir.exists("salvari.tmp"));
        EXPECT_FALSE(p.dir.exists("SALVARI2.TMP"));
        EXPECT_FALSE(p.backend.scriptDone());
        EXPECT_TRUE(p.backend.screenReleased);

        const std::vector<std::string>& shown = p.backend.epilogue;
        ASSERT_EQ(shown.size(), 15u);
        const std::string blank = " │" + std::string(77, ' ') + "│";
        EXPECT_EQ(shown[0], " ┌" + times(30, "─") + "  Salvari v0.210  " + times(29, "─") + "┐");
        for (int row : {2, 6, 9, 12}) EXPECT_EQ(shown[row - 1], blank);
        // These rows carry text, of which just the borders are checked. The lengths are bytes: a
        // box character takes three in UTF-8, so the first 6 are a blank, the border and two
        // blanks.
        for (int row : {3, 4, 5, 7, 8, 10, 11}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(shown[row - 1].substr(0, 6), " │  ");
            EXPECT_NE(shown[row - 1], blank);
            EXPECT_EQ(shown[row - 1].substr(shown[row - 1].size() - 3), "│");
        }
        EXPECT_EQ(shown[12], " └" + times(77, "─") + "┘");
        EXPECT_EQ(shown[13], std::string(80, ' '));
        // 81 bytes make 80 columns here, because ä takes two.
        EXPECT_EQ(shown[14], padded("Kiitos, kun käytit Salvaria!", 81));
        EXPECT_EQ(p.foreground(2, 1), 0);
        EXPECT_EQ(p.background(80, 13), 3);
        EXPECT_EQ(p.background(1, 1), 0);
        EXPECT_EQ(p.foreground(1, 15), 7);
        EXPECT_EQ(p.background(1, 15), 0);
    }
}

TEST(GameList, AScratchFileThatCannotBeDeletedStopsBeforeTheFarewell) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(numberedGames(3));
    // Writing a file below this name makes salvari.tmp a directory with contents, so deleting it
    // as a scratch file fails.
    p.dir.writeFile("salvari.tmp/inside", "x");
    EXPECT_NE(runBrowser(p), 0);
    EXPECT_EQ(p.out.substr(0, 14), "Runtime error ");
    EXPECT_TRUE(p.backend.epilogue.empty());
}

TEST(GameList, F1SemicolonAndLowerCaseHOpenTheHelp) {
    struct Case {
        std::string keys;
        bool help;
    };
    // F1 arrives as a zero byte and a semicolon, so a typed ; opens the help too. Capital H is the
    // second byte of the up key; it moves the bar and must not open the help.
    const Case cases[] = {{std::string(console::keys::f1), true}, {";", true}, {"h", true}, {"H", false}, {"ö", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeIndex(numberedGames(3));
        p.backend.press(cp(c.keys)).ctrlBreak();
        EXPECT_EQ(runBrowser(p), 255);
        EXPECT_EQ(shownText(p, 4, 12, 7) == "┌[■]" + times(5, "─"), c.help);
        EXPECT_EQ(shownRow(p, 7).find(" Ohjeet ") != std::string::npos, c.help);
    }
}

TEST(GameList, EnterOpensTheTipsOfTheGameAtThePosition) {
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        std::vector<std::string> names;
        std::string keys;
        int game;
    };
    const std::vector<std::string> six = {"Zork", "aladdin", "2001", "Ääni", "Bubble", "Alpha"};
    // The tip file follows the game's number in the index, not its position. In the alphabet 2001
    // comes first and is game 3; PPa stands on the third name, Alpha, after 2001 and aladdin,
    // which is game 6. If upper case sorted before lower case, Bubble would be third instead. With
    // no games, position 0 opens file 0.
    const Case cases[] = {
        {"file order", {}, six, "P\r", 2},
        {"alphabetical", {"", "", "", "AAKKOSJÄRJESTYS = ON"}, six, "\r", 3},
        {"switched to alphabetical", {}, six, "PPa\r", 6},
        {"no games", {}, {}, "\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform p;
        FixtureDatabase db(p.dir);
        db.writeSettings(c.settings);
        db.writeIndex(c.names);
        for (int game = 0; game <= 6; ++game) db.writeTipFile(game, {"Vinkki " + std::to_string(game)});
        p.backend.press(c.keys).ctrlBreak();
        EXPECT_EQ(runBrowser(p), 255);
        std::string screen;
        for (int y = 6; y <= 23; ++y) screen += shownRow(p, y) + "\n";
        EXPECT_NE(screen.find("Vinkki " + std::to_string(c.game)), std::string::npos) << screen;
    }
}

TEST(GameList, LeavingTheViewerOrTheHelpWithEscKeepsTheListRunning) {
    // The first Esc closes the viewer or the help, and P then moves the list to game 2. In the
    // last case neither is open, so Esc leaves the program and P stays unread.
    for (const std::string& keys : std::vector<std::string>{"\r\x1bP", std::string(console::keys::f1) + "\x1bP", "\x1bP"}) {
        SCOPED_TRACE(keys);
        ScriptedPlatform p;
        FixtureDatabase db(p.dir);
        db.writeIndex(numberedGames(3));
        db.writeTipFile(1, {"Vinkki"});
        p.backend.press(keys);
        EXPECT_EQ(runBrowser(p), 0);
        const bool listEnded = keys == "\x1bP";
        EXPECT_EQ(p.backend.scriptDone(), !listEnded);
        if (!listEnded) {
            EXPECT_EQ(nameOnRow(p, 14), padded("Game2", 16));
        }
    }
}
