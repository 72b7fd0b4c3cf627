/*
 * Covers saving the shown game's tips to a text file in the working directory, from the parts to
 * the whole. The file name and the dated header lines are checked on their own first; then
 * scripted keys open a game, press s and dismiss the notice, and the bytes on disk are compared.
 * The remaining tests look at which game is saved, what happens to an earlier file, the notice and
 * the viewer after it, and saves that must fail. The expected dates rest on the fixed clock and
 * file stamp of the rig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "console/scripted_backend.h"
#include "export_rig.h"
#include "viewer_rig.h"

namespace {

namespace keys = console::keys;
namespace fs = std::filesystem;
using export_test::breakExit;
using export_test::crlfLines;
using export_test::ExportRig;
using export_test::SaveFailure;
using testing_support::cp;

const std::string credit = "Salvari v0.210        (c) Salvari-tiimi";
const std::string updated = "Päivitetty:    [5.3.1997]  [14:7:2]";
const std::string saved = "Tallennettu:   [1.4.1998]  [9:0:5]";

// The base ends at the first blank or colon, or after eight characters, whichever comes first:
// X-COM: UFO Defense gives X-COM, Wolfenstein 3D gives Wolfenst. Slashes and backslashes become
// underscores, so ..\..\etc turns into .._.._et. If nothing is left, because the name is empty or
// starts with a blank or colon, peli and the game number are used.
TEST(ExportBase, FromTheNameUpToItsFirstBlankOrColon) {
    struct Case {
        const char* name;
        int game;
        const char* base;
    };
    const Case cases[] = {
        {"Doom II", 1, "Doom"},
        {"Wolfenstein 3D", 1, "Wolfenst"},
        {"Frontier: Elite II", 1, "Frontier"},
        {"Civilization", 1, "Civiliza"},
        {"X-COM: UFO Defense", 1, "X-COM"},
        {"Abcdefgh: eight and a colon", 1, "Abcdefgh"},
        {"Abcdefg: seven and a colon", 1, "Abcdefg"},
        {"Abcdefgh", 1, "Abcdefgh"},
        {"Zork", 1, "Zork"},
        {"Äänikortin asetukset", 1, "Äänikort"},
        {"AC/DC Live", 1, "AC_DC"},
        {"..\\..\\etc", 1, ".._.._et"},
        {"/tmp", 1, "_tmp"},
        {"", 7, "peli7"},
        {" Alku", 12, "peli12"},
        {":kaksoispiste", 500, "peli500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(salvari::exportBaseOf(cp(c.name), c.game).view(), cp(c.base));
    }
}

TEST(ExportHeader, DatesAndTimesWithoutLeadingZeros) {
    struct Case {
        console::DateTime stamp, now;
        const char* line3;
        const char* line4;
    };
    const Case cases[] = {
        {{1997, 3, 5, 14, 7, 2}, {1998, 4, 1, 9, 0, 5}, "Päivitetty:    [5.3.1997]  [14:7:2]",
         "Tallennettu:   [1.4.1998]  [9:0:5]"},
        {{1997, 1, 3, 9, 5, 4}, {1998, 12, 31, 23, 59, 58}, "Päivitetty:    [3.1.1997]  [9:5:4]",
         "Tallennettu:   [31.12.1998]  [23:59:58]"},
        {{2026, 10, 10, 0, 0, 0}, {2026, 12, 20, 10, 10, 10}, "Päivitetty:    [10.10.2026]  [0:0:0]",
         "Tallennettu:   [20.12.2026]  [10:10:10]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line3);
        // The label of the second line is an argument because a printout has Tulostettu: in its
        // place. Labels are padded to 15 characters: Tallennettu: has 12 and gets three blanks.
        auto lines = salvari::datedHeaderLines(cp("Tallennettu:"), c.stamp, c.now, cp("Doom II"));
        EXPECT_EQ(lines[0], cp(c.line3));
        EXPECT_EQ(lines[1], cp(c.line4));
        EXPECT_EQ(lines[2], "Nimi:          Doom II");
        // "[" and the name stand in column 16.
        EXPECT_EQ(lines[0][15], '[');
        // Index 15 also holds for Päivitetty: because ä takes a single byte in these strings; as
        // UTF-8 it would shift the bracket by one.
        EXPECT_EQ(lines[1][15], '[');
    }
    EXPECT_EQ(salvari::programLine, "Salvari v0.210" + std::string(8, ' ') + "(c) Salvari-tiimi");
}

TEST(SaveTips, WritesTheHeaderAndEveryTipLine) {
    const std::string long100(100, 'x');
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::string> tips;
        std::string file;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one line", "Doom II", {"IDDQD"}, "Doom.txt",
         {credit, "", updated, saved, "Nimi:          Doom II", "IDDQD", "", ""}},
        {"two lines", "Wolfenstein 3D", {"Wolfenstein 3D", "──────────────"}, "Wolfenst.txt",
         {credit, "", updated, saved, "Nimi:          Wolfenstein 3D", "Wolfenstein 3D", "──────────────", ""}},
        {"three lines", "Frontier: Elite II", {"FRONTIER", "--------", "  Rahaa: ALT+M  "}, "Frontier.txt",
         {credit, "", updated, saved, "Nimi:          Frontier: Elite II", "FRONTIER", "--------", "",
          "  Rahaa: ALT+M  "}},
        {"eight characters and a colon, empty and long tip lines", "Abcdefgh: Toinen osa",
         {"Otsikko", "", "", long100, "viimeinen"}, "Abcdefgh.txt",
         {credit, "", updated, saved, "Nimi:          Abcdefgh: Toinen osa", "Otsikko", "", "", "",
          std::string(78, 'x'), "viimeinen"}},
        {"seven characters and a colon", "Abcdefg: Kolmas", {"a", "b"}, "Abcdefg.txt",
         {credit, "", updated, saved, "Nimi:          Abcdefg: Kolmas", "a", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRig rig({"Alku", c.name});
        rig.writeTips(2, c.tips);
        // The x dismisses the notice; without it the closing Ctrl+Break would be the key that the
        // notice takes.
        EXPECT_EQ(rig.run(std::string(keys::down) + std::string(keys::enter) + "s" + "x"), breakExit);
        EXPECT_EQ(rig.sp.dir.readFile(c.file), crlfLines(c.expected));
        EXPECT_EQ(rig.sp.dir.readFile("salvari.tmp"), cp(c.name));
        // The complete listing also shows that the save leaves no temporary file of its own
        // behind.
        EXPECT_EQ(rig.sp.dir.entries(), export_test::sortedNames({c.file, "asetus.cfg", "data", "salvari.tmp"}));
    }
}

TEST(SaveTips, KeepsTheFirst400Lines) {
    ExportRig rig({"Pitkä"});
    rig.writeTips(1, viewer_test::numberedLines(401));
    rig.run(std::string(keys::enter) + "s" + "x");
    const std::string bytes = rig.sp.dir.readFile("Pitkä.txt");
    // Five header lines, 400 tip lines and the empty line after the second tip line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 5 + 400 + 1);
    EXPECT_TRUE(bytes.ends_with("\r\nrivi 400\r\n"));
}

// The file is named by the game the viewer shows, which in alphabetical order is the game at
// the list position.
TEST(SaveTips, AlphabeticalOrderSavesTheGameShown) {
    // The last argument turns alphabetical order on. Position 1 then holds Alpha, which is game 2,
    // so taking the position for a game number would write Zork.txt.
    ExportRig rig({"Zork", "Alpha"}, false, true);
    rig.writeTips(1, {"zork"});
    rig.writeTips(2, {"alpha"});
    rig.run(std::string(keys::enter) + "s" + "x");
    EXPECT_TRUE(rig.sp.dir.readFile("Alpha.txt").ends_with("Nimi:          Alpha\r\nalpha\r\n\r\n\r\n"));
    EXPECT_FALSE(rig.sp.dir.exists("Zork.txt"));
}

// After a pick from the name search in alphabetical order the list position holds the picked
// game until the viewer closes: saving and printing take that game, not the one the
// position had.
TEST(SaveAndPrint, TakeTheGamePickedFromTheSearchInAlphabeticalOrder) {
    ExportRig rig({"Zork", "Alpha", "Doom II"}, false, true);
    rig.writeTips(1, {"zork"});
    rig.writeTips(2, {"alpha"});
    rig.writeTips(3, {"DOOM II", "-------", "IDDQD"});
    // Alpha (game 2) stands first; "do" finds Doom II (game 3), which Enter picks.
    EXPECT_EQ(rig.run("edo\r\rs t\r"), breakExit);
    EXPECT_EQ(rig.sp.dir.readFile("Doom.txt"),
              crlfLines({credit, "", updated, saved, "Nimi:          Doom II", "DOOM II", "-------", "", "IDDQD"}));
    // The search leaves salvari2.tmp, which the listings of the other tests do not have.
    EXPECT_EQ(rig.sp.dir.entries(),
              export_test::sortedNames({"Doom.txt", "asetus.cfg", "data", "salvari.tmp", "salvari2.tmp"}));
    // A printout has its empty line before the tips, whereas the saved file has it after the
    // second tip line.
    EXPECT_EQ(rig.printed(), crlfLines({credit, "", updated, "Tulostettu:    [1.4.1998]  [9:0:5]",
                                        "Nimi:          Doom II", "", "DOOM II", "-------", "IDDQD"}));
}

TEST(SaveTips, NamesOnDiskStayInTheWorkingDirectory) {
    struct Case {
        const char* name;
        const char* onDisk;  // UTF-8, as a shell lists it
    };
    const Case cases[] = {
        {"Äänikortin asetukset", "Äänikort.txt"},
        {"AC/DC Live", "AC_DC.txt"},
        {"..\\..\\x", ".._.._x.txt"},
        {"", "peli1.txt"},
        {" Alku", "peli1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRig rig({c.name});
        rig.writeTips(1, {"vinkki"});
        rig.run(std::string(keys::enter) + "s" + "x");
        // With a separator left in the name, the save would look for a folder instead of making a
        // plain file here.
        EXPECT_TRUE(fs::is_regular_file(rig.sp.dir.at(c.onDisk)));
        EXPECT_EQ(rig.sp.dir.entries(),
                  export_test::sortedNames({c.onDisk, "asetus.cfg", "data", "salvari.tmp"}));
    }
}

TEST(SaveTips, ReplacesAnEarlierFileOfAnyCase) {
    ExportRig rig({"Doom II"});
    rig.writeTips(1, {"IDDQD"});
    // Far longer than the new contents, so a save that overwrote without shortening the file would
    // leave a tail of v. The name differs from Doom.txt only in case: the old spelling has to
    // stay, with no second file beside it.
    rig.sp.dir.writeFile("DOOM.TXT", std::string(5000, 'v'));
    rig.run(std::string(keys::enter) + "s" + "x" + "s" + "x");
    EXPECT_EQ(rig.sp.dir.readFile("DOOM.TXT"),
              crlfLines({credit, "", updated, saved, "Nimi:          Doom II", "IDDQD", "", ""}));
    EXPECT_EQ(rig.sp.dir.entries(), export_test::sortedNames({"DOOM.TXT", "asetus.cfg", "data", "salvari.tmp"}));
}

TEST(SaveTips, NoticeNamesTheFile) {
    ExportRig rig({"Doom II"});
    rig.writeTips(1, {"IDDQD"});
    // The Ctrl+Break is the key the notice waits for: the screen shows the notice.
    EXPECT_EQ(rig.run(std::string(keys::enter) + "s"), breakExit);
    // Columns 13 to 66 are 54 wide: the text takes 50 and four blanks follow.
    EXPECT_EQ(rig.sp.text(13, 66, 14), "Pelin vinkit on tallennettu Doom.txt - tiedostoon!    ");
    EXPECT_EQ(rig.sp.text(11, 14, 12), "┌[■]");
    EXPECT_EQ(rig.sp.foreground(13, 14), 0);
    EXPECT_EQ(rig.sp.background(13, 14), 4);
    EXPECT_EQ(rig.sp.background(71, 16), 4);
}

TEST(SaveTips, ViewerComesBackAsItWas) {
    struct Case {
        const char* what;
        bool textSized;
        std::string before;  // keys in the viewer before "s"
        std::string after;   // the key that dismisses the notice, and what follows
        int top;
    };
    const std::string down(keys::down);
    const Case cases[] = {
        {"full width", false, down + down, "x", 3},
        {"text-sized, grown", true, "++++" + down, " ", 2},
        {"text-sized", true, "", std::string(keys::enter), 1},
        {"an extended key: its code byte scrolls", false, down, down, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> names = {"Alku", "Doom II", "Loppu"};
        const std::vector<std::string> tips = viewer_test::linesOfWidths({30, 44, 20, 12, 9, 40, 7, 7});
        ExportRig saving(names, c.textSized), plain(names, c.textSized);
        saving.writeTips(2, tips);
        plain.writeTips(2, tips);
        const std::string open = down + std::string(keys::enter);
        EXPECT_EQ(saving.run(open + c.before + "s" + c.after), breakExit);
        const std::string dismissal = c.after == down ? down : "";
        EXPECT_EQ(plain.run(open + c.before + dismissal), breakExit);
        EXPECT_EQ(saving.browser->viewTop, c.top);
        EXPECT_EQ(plain.browser->viewTop, c.top);
        EXPECT_TRUE(viewer_test::looksTheSame(saving.sp.console.screen(), plain.sp.console.screen()));
        EXPECT_EQ(saving.browser->viewWidth, plain.browser->viewWidth);
        EXPECT_TRUE(saving.sp.dir.exists("Doom.txt"));
    }
}

TEST_F(SaveFailure, ReadOnlyFile) {
    // On POSIX, renaming a new file over a read-only one needs write permission for the folder
    // alone, so a save that replaces files in that way must also look at the permissions of the
    // target to end with 5.
    fs::permissions(rig.sp.dir.path() / "Doom.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expectFailure(5);
    EXPECT_EQ(rig.sp.dir.readFile("Doom.txt"), earlier);
}

TEST_F(SaveFailure, Folder) {
    fs::remove(rig.sp.dir.path() / "Doom.txt");
    // The different case matters: the folder must be recognised as standing in the way of
    // Doom.txt, and its contents must survive.
    fs::create_directory(rig.sp.dir.path() / "doom.TXT");
    rig.sp.dir.writeFile("doom.TXT/inside", "kept");
    expectFailure(5);
    EXPECT_EQ(rig.sp.dir.readFile("doom.TXT/inside"), "kept");
}

}  // namespace
