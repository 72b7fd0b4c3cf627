/*
 * Checks what the browser does before its first key: reading the settings, loading the game index
 * and drawing the first screen. The settings tests run readSettings alone and compare the
 * resulting values, while the startup tests run the whole program over a prepared directory and
 * check its exit code, output and screen. Files and keys have to be set up before the run, since
 * the program reads them as it goes.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "browser_session.h"

using namespace testing_support;

namespace {

// Copies of the settings, so that they can still be compared after the browser's run has ended.
// The order of the fields matters, because the expected values below are given by position.
struct SettingsSeen {
    int listColour, viewerColour, orderMode, sizeMode;
    bool centreNames, click;
    friend bool operator==(const SettingsSeen&, const SettingsSeen&) = default;
};

// Lets the test library print the values by name when a comparison fails, instead of the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const SettingsSeen& s) {
    return out << "list " << s.listColour << " viewer " << s.viewerColour << " order " << s.orderMode << " size "
               << s.sizeMode << " centre " << s.centreNames << " click " << s.click;
}

// List colour 5, viewer colour 2, file order, size mode 2, and centring and click off. The AUTO
// line would change the size mode to 1.
constexpr SettingsSeen defaults{5, 2, 0, 2, false, false};

SettingsSeen readSettingsOf(ScriptedPlatform& p) {
    SettingsSeen seen{};
    withBrowser(p, [&](salvari::Browser& b) {
        b.readSettings();
        // The click has no plain field here and is asked for through clickOn.
        seen = {b.listColour, b.viewerColour, b.orderMode, b.sizeMode, b.centreNames, b.clickOn()};
    });
    return seen;
}

// "Zork" is first in the file and "2001" first in the alphabet, so the current row tells which
// order is in use.
const std::vector<std::string> sixGames = {"Zork", "aladdin", "2001", "Ääni", "Bubble", "Alpha"};

}  // namespace

// A line counts if it equals the expected text in full, at its own place among the first six:
// click, list colour, viewer colour, order, size, centring. Another case, an extra blank or a line
// out of place leaves that setting at its default without an error. Colours 0 and 7 are refused in
// the same way.
TEST(Settings, EachLineIsComparedWholeOnItsOwnPosition) {
    struct Case {
        const char* what;
        // An empty string keeps the later lines at their positions.
        std::vector<std::string> lines;
        SettingsSeen expected;
    };
    const Case cases[] = {
        {"empty file", {}, defaults},
        {"all six recognised",
         {"ÄÄNET = ON", "PELIT_IKKUNA_VÄRI = 1", "NÄYTÄ_PELI_IKKUNA_VÄRI = 6", "AAKKOSJÄRJESTYS = ON",
          "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO", "PELIEN_KESKITYS = ON"},
         {1, 6, 1, 1, true, true}},
        {"only the click", {"ÄÄNET = ON"}, {5, 2, 0, 2, false, true}},
        {"colour 7", {"", "PELIT_IKKUNA_VÄRI = 7"}, defaults},
        {"colour 0", {"", "PELIT_IKKUNA_VÄRI = 0"}, defaults},
        {"no blanks around =", {"", "PELIT_IKKUNA_VÄRI=3"}, defaults},
        {"lower case", {"", "pelit_ikkuna_väri = 3"}, defaults},
        {"trailing blank", {"", "PELIT_IKKUNA_VÄRI = 3 "}, defaults},
        {"leading blank", {"", " PELIT_IKKUNA_VÄRI = 3"}, defaults},
        {"colour 3", {"", "PELIT_IKKUNA_VÄRI = 3"}, {3, 2, 0, 2, false, false}},
        {"viewer colour 4", {"", "", "NÄYTÄ_PELI_IKKUNA_VÄRI = 4"}, {5, 4, 0, 2, false, false}},
        {"list text on the viewer line", {"", "", "PELIT_IKKUNA_VÄRI = 4"}, defaults},
        {"order and centring swapped", {"", "", "", "PELIEN_KESKITYS = ON", "AAKKOSJÄRJESTYS = ON"}, defaults},
        {"click on line 2", {"", "ÄÄNET = ON"}, defaults},
        {"click in lower case", {"äänet = on"}, defaults},
        {"size other than AUTO", {"", "", "", "", "NÄYTÄ_PELI_IKKUNA_KOKO = FULL"}, defaults},
        {"seventh line never read", {"", "", "", "", "", "", "PELIEN_KESKITYS = ON"}, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new platform for every case, so that no settings file is left over from the case
        // before.
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeSettings(c.lines);
        EXPECT_EQ(readSettingsOf(p), c.expected);
    }
}

// The settings file is optional; a missing index, by contrast, ends the program.
TEST(Settings, NoFileGivesTheDefaults) {
    ScriptedPlatform p;
    EXPECT_EQ(readSettingsOf(p), defaults);
}

TEST(Settings, AFileSavedAsUtf8OrWithUnixLineEndsIsRead) {
    ScriptedPlatform p;
    // Written as raw bytes, so the Finnish letters stay in UTF-8 and the lines end in a bare line
    // feed. All three settings must still be recognised.
    FixtureDatabase(p.dir).writeSettingsRaw("ÄÄNET = ON\nPELIT_IKKUNA_VÄRI = 3\nNÄYTÄ_PELI_IKKUNA_VÄRI = 6\n");
    EXPECT_EQ(readSettingsOf(p), (SettingsSeen{3, 6, 0, 2, false, true}));
}

TEST(Settings, ADirectoryNamedLikeTheFileStopsWithARunTimeError) {
    ScriptedPlatform p;
    // The name exists but cannot be opened as a file, which is not treated like a missing one: the
    // program stops.
    std::filesystem::create_directory(p.dir.path() / "asetus.cfg");
    // A valid index is in place, so the error can come from the settings alone.
    FixtureDatabase(p.dir).writeIndex(sixGames);
    EXPECT_EQ(runBrowser(p), 5);
    EXPECT_EQ(p.out.substr(0, 21), "Runtime error 005 at ");
}

// The index is looked for before the screen is taken over. The message therefore goes out as
// ordinary line output, and no scratch file has been made by then.
TEST(Startup, MissingIndexIsReportedAtTheShellPrompt) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeSettings({"ÄÄNET = ON"});
    EXPECT_EQ(runBrowser(p), 2);
    EXPECT_EQ(p.backend.lineOutput, cp("VIRHE: En löydä Salvarin \\DATA\\PELINIMI.DAT - tiedostoa!") + "\r\n\r\n");
    EXPECT_FALSE(p.backend.screenTaken);
    EXPECT_FALSE(p.dir.exists("salvari.tmp"));
}

TEST(Startup, FirstScreenIsTheBannerAndTheEmptyWindowOnBlue) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(GameIndex{.names = {}});
    // Queued before the run, so it ends the program at its first wait for a key, with the first
    // screen complete.
    p.backend.ctrlBreak();
    EXPECT_EQ(runBrowser(p), 255);
    const std::string blank = "│" + std::string(78, ' ') + "│";
    EXPECT_EQ(shownRow(p, 1), "┌" + times(78, "─") + "┐");
    EXPECT_EQ(shownRow(p, 2), blank);
    // The text starts at column 33: one border cell and 31 blanks come before it, and 14 blanks
    // after it fill the row to 80.
    EXPECT_EQ(shownRow(p, 3), "│" + std::string(31, ' ') + "Salvari v0.210" + "  (c) Salvari-tiimi" +
                                  std::string(14, ' ') + "│");
    EXPECT_EQ(shownRow(p, 4), blank);
    EXPECT_EQ(shownRow(p, 5), "└" + times(78, "─") + "┘");
    for (int x : {1, 33, 80}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(console::foregroundOf(shownCell(p, x, 3).attr), 0);
        EXPECT_EQ(console::backgroundOf(shownCell(p, x, 3).attr), 3);
    }
    // Spots on all sides of the games window, which with its shadow covers columns 10 to 72, to
    // show that the blue background surrounds it.
    for (auto [x, y] : {std::pair{1, 6}, {80, 8}, {9, 14}, {73, 20}, {1, 23}}) {
        SCOPED_TRACE(x * 100 + y);
        EXPECT_EQ(shownCell(p, x, y).ch, ' ');
        EXPECT_EQ(console::backgroundOf(shownCell(p, x, y).attr), 1);
    }
    EXPECT_EQ(shownText(p, 10, 13, 9), "┌[■]");
    EXPECT_EQ(console::backgroundOf(shownCell(p, 10, 9).attr), 5);
}

// The index is opened before the screen turns blue but read after it, so a file that ends too
// early stops the program on a blue screen with no banner on it.
TEST(Startup, AShortIndexStopsWithReadErrorOnTheBlueScreen) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(GameIndex{.names = sixGames, .fileSize = 20542});
    EXPECT_EQ(runBrowser(p), 100);
    EXPECT_EQ(p.out.substr(0, 21), "Runtime error 100 at ");
    // The address between the fixed beginning and end of the message is not compared.
    EXPECT_EQ(p.out.substr(p.out.size() - 3), ".\r\n");
    EXPECT_EQ(p.background(1, 1), 1);
    EXPECT_EQ(p.background(40, 12), 1);
    EXPECT_EQ(p.row(1), std::string(80, ' '));
}

// The count and the name lengths in the index are limited before use: a count of -3 acts as 0, 600
// as 500, and a length of 200 shows 40 characters. Extra bytes at the end of the file are ignored.
TEST(Startup, TheIndexLoadsWhateverItsCountAndLengthsSay) {
    struct Case {
        const char* what;
        GameIndex index;
        std::string counter;      // columns 60..70 of row 9
        std::string currentRow;   // columns 25..69 of row 14
    };
    // The longest name the index can hold; on its row of 45 cells it leaves five blanks.
    const std::string forty(40, 'N');
    const Case cases[] = {
        {"a longer file", {.names = sixGames, .fileSize = 30000}, " 1/6 ─────┐", "Zork" + std::string(41, ' ')},
        {"negative count", {.names = sixGames, .count = -3}, " 0/0 ─────┐", std::string(45, ' ')},
        {"count 600", {.names = sixGames, .count = 600}, " 1/500 ───┐", "Zork" + std::string(41, ' ')},
        {"length 200", {.names = {forty}, .lengthBytes = {{1, 200}}}, " 1/1 ─────┐", forty + "     "},
        {"read-only file", {.names = sixGames}, " 1/6 ─────┐", "Zork" + std::string(41, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform p;
        FixtureDatabase(p.dir).writeIndex(c.index);
        // Compares the text; two char pointers compared directly would give their addresses.
        if (std::string_view(c.what) == "read-only file")
            std::filesystem::permissions(p.dir.path() / "data" / "pelinimi.dat", std::filesystem::perms::owner_read);
        // The script has no break in it, so the program ends with code 0 when the keys run out.
        EXPECT_EQ(runBrowser(p), 0);
        EXPECT_EQ(shownText(p, 60, 70, 9), c.counter);
        EXPECT_EQ(shownText(p, 25, 69, 14), c.currentRow);
    }
}

// Every control byte in a name is shown as one question mark, so the name keeps its length and its
// row. Sorting follows the replaced text, which puts "?Zebra" before the names that start with a
// letter.
TEST(Startup, NamesWithLineEndOrControlBytesStayOnTheirRowsAndInOrder) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeSettings({"", "", "", "AAKKOSJÄRJESTYS = ON"});
    // The raw bytes take the place of the two "x" names, games 1 and 3. The explicit length of 6
    // keeps the zero byte, which would otherwise end the string.
    FixtureDatabase(p.dir).writeIndex(
        GameIndex{.names = {"x", "Beta", "x", "Gamma"},
                  .rawNames = {{1, "\nZebra"}, {3, std::string("A\r\x1a\x07\x08\0", 6) + "lpha"}}});
    p.backend.press("P");
    EXPECT_EQ(runBrowser(p), 0);
    // Alphabetical: "?Zebra" (game 1), "A?????lpha" (3), "Beta" (2), "Gamma" (4); position 2.
    EXPECT_EQ(shownText(p, 25, 34, 13), "?Zebra    ");
    // Row 14 shows the current game. One P has moved it from position 1 to 2.
    EXPECT_EQ(shownText(p, 25, 34, 14), "A?????lpha");
    EXPECT_EQ(shownText(p, 25, 34, 15), "Beta      ");
    EXPECT_EQ(shownText(p, 25, 34, 16), "Gamma     ");
    EXPECT_EQ(shownText(p, 60, 66, 9), " 2/4 ──");
    // The bell byte in the name must not reach the console as a beep.
    EXPECT_EQ(p.backend.beeps, 0);
}

TEST(Startup, AlphabeticalOrderFromTheSettingsWritesTheScratchFileAtStart) {
    ScriptedPlatform p;
    FixtureDatabase(p.dir).writeSettings({"", "", "", "AAKKOSJÄRJESTYS = ON"});
    FixtureDatabase(p.dir).writeIndex(sixGames);
    p.backend.ctrlBreak();
    EXPECT_EQ(runBrowser(p), 255);
    // Stops the test here if the file is missing, before the next line tries to read it.
    ASSERT_TRUE(p.dir.exists("salvari.tmp"));
    // The scratch file keeps the order of the index even though the screen is sorted.
    EXPECT_EQ(p.dir.readFile("salvari.tmp").substr(0, 6), "Zork\r\n");
    // Digits sort before letters, so "2001" is the current game.
    EXPECT_EQ(shownText(p, 25, 28, 14), "2001");
}
