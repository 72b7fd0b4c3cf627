/*
 * Drives the browser's name search with scripted keys and checks what it leaves on the screen, in
 * the browser's fields and in the scratch files. In the usual run the letter e opens the prompt
 * from the games window, the typed text follows, and Enter leads either to a picker of the
 * matching games or to a notice that nothing was found. The break queued after the keys then stops
 * the program in that state, so the checks read the last screen it drew. Screen text is compared
 * by inclusive column ranges counted from 1, so the column numbers depend on the layout of the
 * boxes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/scripted_backend.h"
#include "viewer_rig.h"

namespace {

namespace keys = console::keys;
using testing_support::cp;
using testing_support::GameIndex;
using viewer_test::Size;
using viewer_test::times;
using viewer_test::ViewerRig;

// Exit code of a run ended by the break. A run stopped by a run-time error ends with another code,
// such as the 5 in the last test here, so this comparison also shows that the program got through
// its keys.
constexpr int breakExit = 255;

// Three of these begin with "doom" in some mix of case and "The Doom" has it later in the name, so
// searching for "doom" must give games 1, 2 and 4.
const std::vector<std::string> doomFamily = {"Doom", "DOOM II", "The Doom", "doomsday"};

// A browser over these games, stopped by a Ctrl+Break after its keys; name entry 0 is "Nolla",
// so that the rows naming no game show.
std::unique_ptr<ViewerRig> rigWith(const std::vector<std::string>& names, bool alphabetical = false) {
    auto rig = std::make_unique<ViewerRig>(Size::FullWidth);
    if (alphabetical) rig->db.writeSettings({"", "", "", "AAKKOSJÄRJESTYS = ON"});
    rig->db.writeIndex(GameIndex{.names = names, .entryZero = "Nolla"});
    return rig;
}

std::vector<std::string> numberedGames(int count) {
    std::vector<std::string> names;
    // Game numbers start at 1 while the vector starts at 0, so "Peli 7" is element 6 but game 7.
    for (int g = 1; g <= count; ++g) names.push_back("Peli " + std::to_string(g));
    return names;
}

// The matches the scan put in matchList, in slot order.
std::vector<int> matches(const salvari::Browser& b) {
    std::vector<int> found;
    // matchCount is one more than the number of matches, because slots are filled from 1. Three
    // matches give a matchCount of 4 and the slots 1, 2 and 3; a matchCount of 1 means that
    // nothing matched.
    for (int slot = 1; slot < b.matchCount; ++slot) found.push_back(b.matchList[slot]);
    return found;
}

// A picker row, columns 11..71: the name from column 28.
std::string pickerRow(const std::string& name) {
    // The sixteen blanks fill columns 12 to 27, between the left border and the name.
    std::string inner = std::string(16, ' ') + name;
    // Pads to 59 cells, columns 12 to 70. The size is counted in bytes, so names passed in must be
    // plain ASCII; a letter of two bytes would leave the row one cell short.
    inner.resize(59, ' ');
    return "│" + inner + "│";
}

// Exactly 58 cells, to fill columns 13 to 70: 16 blanks, 22 characters of text and 20 blanks. A
// change of wording must keep that total or showsNotice can no longer match.
const std::string notice = "                Haettavaa ei löytynyt!                    ";

bool showsNotice(const ViewerRig& rig) { return rig.text(13, 70, 13) == notice; }
// Five columns hold a counter with one digit on either side, such as " 1/3 ". Lists of ten or more
// matches would need a wider range.
std::string pickerCounter(const ViewerRig& rig) { return rig.text(63, 67, 11); }

// Calls the two matching helpers directly, without a screen. The name's first searchLen characters
// are upper-cased and compared with the search text, which is expected to be upper-cased already.
// Upper-casing touches a to z alone, so "öljy" with length 2 becomes "öL" and does not equal "ÖL".
TEST(Search, NamesMatchByTheirUpperCasedBeginning) {
    struct Case {
        const char* name;
        const char* searchText;  // code page 437 after cp()
        // Passed beside the text because the two can disagree: with text "D" and length 2 the name
        // "Doom" gives "DO", which is not "D", so there is no match.
        int searchLen;
        bool matches;
        // May be shorter than searchLen: "Doom" cut to 7 characters is still "DOOM", and so cannot
        // equal "DOOM II".
        const char* prefix;
    };
    const Case cases[] = {
        {"Doom", "DOOM", 4, true, "DOOM"},
        {"doomsday", "DOOM", 4, true, "DOOM"},
        {"dOoM II", "DOOM", 4, true, "DOOM"},
        {"The Doom", "DOOM", 4, false, "THE "},
        {"Doom", "DOOM II", 7, false, "DOOM"},  // shorter than the text
        {"DOOM II", "DOOM II", 7, true, "DOOM II"},
        {"äiti", "ä", 1, true, "ä"},
        {"Äiti", "ä", 1, false, "Ä"},
        {"Äiti", "Ä", 1, true, "Ä"},
        {"alpha", "A", 1, true, "A"},
        {"Alpha", "A", 1, true, "A"},
        {"ämpäri", "A", 1, false, "ä"},
        {"öljy", "ÖL", 2, false, "öL"},
        {"Åland", "ÅL", 2, true, "ÅL"},
        {"école", "É", 1, false, "é"},
        {"2001: Odysseia", "2001", 4, true, "2001"},
        {"Doom", "D", 2, false, "DO"},  // a typed Ctrl+Z cut the text short
        {"Doom", "", 0, false, ""},     // the empty search finds nothing
        {"", "", 0, false, ""},
        {"", "A", 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.searchText);
        // In code page 437 a Finnish letter is one byte, so the length counts letters. In UTF-8
        // the same letter would take two and the cut would fall in its middle.
        EXPECT_EQ(salvari::nameMatches(cp(c.name), cp(c.searchText), c.searchLen), c.matches);
        EXPECT_EQ(salvari::candidatePrefixOf(cp(c.name), c.searchLen), cp(c.prefix));
    }
}

TEST(Search, ThePromptBoxWaitsWithTheCursorAfterTheTypedText) {
    auto rig = rigWith(doomFamily);
    // There is no Enter among the keys, so the break comes while the prompt is still waiting for
    // input.
    EXPECT_EQ(rig->run("eDoom"), breakExit);
    EXPECT_EQ(rig->text(11, 71, 11), "┌[■]" + times(56, "─") + "┐");
    EXPECT_EQ(rig->text(11, 71, 12), "│" + std::string(59, ' ') + "│");
    // The prompt text takes 37 cells from column 13, which puts the first typed character at
    // column 50. Four letters and 17 blanks then reach column 70, just inside the border.
    EXPECT_EQ(rig->text(11, 71, 13), "│ Anna haettavan pelin nimen alkusosa: Doom" + std::string(17, ' ') + "│");
    EXPECT_EQ(rig->text(11, 71, 14), "│" + std::string(59, ' ') + "│");
    EXPECT_EQ(rig->text(11, 71, 15), "└" + times(59, "─") + "┘");
    for (auto [x, y] : {std::pair{11, 11}, {13, 13}, {50, 13}, {53, 13}, {71, 15}}) {
        // Joins both coordinates in one number for the failure message: 5313 means column 53, row
        // 13.
        SCOPED_TRACE(x * 100 + y);
        EXPECT_EQ(rig->foreground(x, y), 0);
        EXPECT_EQ(rig->background(x, y), 4);
    }
    // The games window around the box is untouched.
    EXPECT_EQ(rig->text(10, 10, 13), "│");
    // Colour 5 is the games window's default, against 4 in the box. Column 10 is its left border,
    // one column outside the box.
    EXPECT_EQ(rig->background(10, 13), 5);
    const console::CursorState cursor = rig->sp.console.cursorState();
    // The field starts at column 50 and holds four letters, so the cursor waits at 54.
    EXPECT_EQ(std::make_pair(cursor.x, cursor.y), std::make_pair(54, 13));
    EXPECT_TRUE(cursor.visible);
}

// Checks the screen, the stored length and the cursor together, since an edit must change all
// three in step. For "Dx\bo" the field shows "Do" in columns 50 and 51, 18 blanks follow, the
// length is 2 and the cursor stands at 52.
TEST(Search, TheFieldEchoesWhatIsTypedAndBackspaceErases) {
    struct Case {
        const char* what;
        std::string keys;  // after "e"
        std::string field;  // from column 50 of row 13, one cell a character held
        int searchLen;
    };
    // Twenty characters fill the field. The mix of case shows that the echo keeps what was typed;
    // upper-casing comes after the input has ended.
    const std::string twenty = "abcdefghijKLMNOPQRST";
    const Case cases[] = {
        {"the case typed", "DoOm", "DoOm", 4},
        {"Finnish letters", cp("äÄöÖåÅ"), "äÄöÖåÅ", 6},
        {"Backspace at the first cell", "\b\b", "", 0},
        {"Backspace erases the last", "Dx\bo", "Do", 2},
        {"Backspace past the start", "Do\b\b\bom", "om", 2},
        {"twenty characters", twenty, twenty, 20},
        {"an extended key adds a blank and its code", "d" + std::string(keys::up) + "x", "d Hx", 4},
        {"a control character has its cell", "\x07", "•", 1},
        {"and Backspace erases it", "\x07\b", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = rigWith(doomFamily);
        EXPECT_EQ(rig->run("e" + c.keys), breakExit);
        // With nothing held the range is 50 to 49, which is empty, and so is the expected text.
        EXPECT_EQ(rig->text(50, 49 + c.searchLen, 13), c.field);
        // The rest of the field must be blank, so a character taken back has to be wiped from the
        // screen as well as dropped from the count.
        EXPECT_EQ(rig->text(50 + c.searchLen, 69, 13), std::string(20 - c.searchLen, ' '));
        // An extended key arrives as a zero byte and a code, and both are stored. Typing d, Up and
        // x therefore gives a length of 4, shown as "d Hx".
        EXPECT_EQ(rig->browser->searchLen, c.searchLen);
        // With twenty characters the cursor stands at column 70, past the field but still inside
        // the box.
        EXPECT_EQ(rig->sp.console.cursorState().x, 50 + c.searchLen);
        // Backspace on an empty field must not eat into the prompt to its left.
        EXPECT_EQ(rig->text(13, 49, 13), "Anna haettavan pelin nimen alkusosa: ");
    }
}

// Follows the text after input ends: it is upper-cased, written to salvari2.tmp, and read back as
// searchText, while searchLen keeps the number of characters typed. Once twenty are held, the next
// key ends the input whatever it is, so even Backspace neither erases nor adds.
TEST(Search, EnterEscOrTheKeyAfterTwentyEndTheInputAndTheTextIsReadBack) {
    struct Case {
        const char* what;
        std::string keys;  // after "e"
        // Holds the upper-cased text with no line end after it.
        std::string scratch;  // salvari2.tmp, code page 437
        // Differs from the file when a Ctrl+Z was typed, because reading stops there: "DO\x1aOM"
        // comes back as "DO". The length stays 5, so five characters of a name are compared with
        // two and nothing matches.
        std::string searchText;
        int searchLen;
        // An empty optional means that the notice is expected instead of the picker.
        std::optional<std::string> picker;  // its counter, or the notice
    };
    const std::string twenty = "abcdefghijklmnopqrst";
    const std::string upperTwenty = "ABCDEFGHIJKLMNOPQRST";
    const Case cases[] = {
        {"Enter", "doom\r", "DOOM", "DOOM", 4, " 1/3 "},
        {"Esc searches like Enter", "doom\x1b", "DOOM", "DOOM", 4, " 1/3 "},
        {"any case", "dOoM\r", "DOOM", "DOOM", 4, " 1/3 "},
        {"a name as long as the text", "DOOM II\r", "DOOM II", "DOOM II", 7, " 1/1 "},
        {"Backspace with twenty held", twenty + "\b", upperTwenty, upperTwenty, 20, std::nullopt},
        {"a 21st character", twenty + "u", upperTwenty, upperTwenty, 20, std::nullopt},
        {"Ctrl+Z cuts the text read back", "do\x1aom\r", "DO\x1aOM", "DO", 5, std::nullopt},
        {"an extended key", "d" + std::string(keys::up) + "\r", std::string("D\0H", 3), std::string("D\0H", 3), 3,
         std::nullopt},
        {"empty, Enter", "\r", "", "", 0, std::nullopt},
        {"empty, Esc", "\x1b", "", "", 0, std::nullopt},
        {"Finnish letters keep their case", cp("äÖ\r"), cp("äÖ"), cp("äÖ"), 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = rigWith(doomFamily);
        EXPECT_EQ(rig->run("e" + c.keys), breakExit);
        // The scratch file is still there after the program has ended, which lets the test read
        // what the prompt wrote.
        EXPECT_EQ(rig->sp.dir.readFile("salvari2.tmp"), c.scratch);
        EXPECT_EQ(rig->browser->searchText.view(), c.searchText);
        EXPECT_EQ(rig->browser->searchLen, c.searchLen);
        if (c.picker) {
            EXPECT_EQ(pickerCounter(*rig), *c.picker);
            EXPECT_TRUE(rig->browser->searchFound);
        } else {
            EXPECT_TRUE(showsNotice(*rig)) << rig->row(13);
            EXPECT_FALSE(rig->browser->searchFound);
            // Slots are counted from 1, so 1 stands for an empty list of matches.
            EXPECT_EQ(rig->browser->matchCount, 1);
        }
    }
}

// The picker shows three rows: the match before the current one, the current match on row 13, and
// the one after it. Where there is no neighbour, the name of entry 0 fills the row, so "Nolla"
// stands above the first match.
TEST(Search, TheDoomFamilyInThePicker) {
    auto rig = rigWith(doomFamily);
    EXPECT_EQ(rig->run("eDoom\r"), breakExit);
    // The list holds game numbers, not positions among the matches: the third match is game 4, as
    // game 3 is "The Doom".
    EXPECT_EQ(matches(*rig->browser), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(rig->browser->pickCount, 3);
    // The search writes the names in file order and in their own case, whether they match or not.
    EXPECT_EQ(rig->sp.dir.readFile("salvari.tmp"), "Doom\r\nDOOM II\r\nThe Doom\r\ndoomsday\r\n");
    // The progress line is wiped by the picker's border but for column 70 (and 15 and 71).
    EXPECT_EQ(rig->text(11, 71, 11), "┌[■]" + times(4, "─") + "DOOM*.*" + times(37, "─") + " 1/3 " + times(3, "─") + "┐");
    EXPECT_EQ(rig->text(11, 71, 12), pickerRow("Nolla"));
    EXPECT_EQ(rig->text(11, 71, 13), pickerRow("Doom"));
    EXPECT_EQ(rig->text(11, 71, 14), pickerRow("DOOM II"));
    EXPECT_EQ(rig->text(11, 71, 15), "└" + times(59, "─") + "┘");
    // Both ends of the inside and the first column of the name, to show that the bar in colour 7
    // spans the whole row and stays off its neighbours.
    for (int x : {12, 28, 70}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(rig->background(x, 12), 4);
        EXPECT_EQ(rig->background(x, 13), 7);
        EXPECT_EQ(rig->background(x, 14), 4);
    }
    EXPECT_EQ(rig->foreground(28, 13), 0);
    // The border beside the bar keeps the box's colour.
    EXPECT_EQ(rig->background(71, 13), 4);
    EXPECT_EQ(rig->background(19, 11), 4);
    // The prompt had shown the cursor, so the picker has to hide it again.
    EXPECT_FALSE(rig->sp.console.cursorState().visible);
}

// The picker reads one byte at a time. Of an extended key the zero byte merely causes a repaint
// and the code that follows does the move, so Down equals an upper-case P and Up an upper-case H;
// the small letters do not move.
TEST(Search, PickerKeysMoveWithinTheMatchesAndOthersOnlyRepaint) {
    struct Case {
        const char* what;
        std::string keys;  // in the picker
        // Runs from 1 to the number of matches and is held at both ends: from 3 of 3, another Down
        // leaves it at 3.
        int cursor;
        // Names on rows 12, 13 and 14. At cursor 3 there is no later match, so the row below shows
        // entry 0.
        const char *above, *middle, *below;
    };
    const Case cases[] = {
        {"first", "", 1, "Nolla", "Doom", "DOOM II"},
        {"Up on the first", std::string(keys::up) + "H", 1, "Nolla", "Doom", "DOOM II"},
        {"P is Down", "P", 2, "Doom", "DOOM II", "doomsday"},
        {"Down takes two passes", std::string(keys::down), 2, "Doom", "DOOM II", "doomsday"},
        {"Down on the last", "PP" + std::string(keys::down) + "P", 3, "DOOM II", "doomsday", "Nolla"},
        {"H is Up", "PPH", 2, "Doom", "DOOM II", "doomsday"},
        {"PgDn, End, Home, F1 and letters only repaint",
         "P" + std::string(keys::pageDown) + std::string(keys::end) + std::string(keys::home) +
             std::string(keys::f1) + "xph",
         2, "Doom", "DOOM II", "doomsday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = rigWith(doomFamily);
        EXPECT_EQ(rig->run("edoom\r" + c.keys), breakExit);
        EXPECT_EQ(rig->browser->pickCursor, c.cursor);
        EXPECT_EQ(pickerCounter(*rig), " " + std::to_string(c.cursor) + "/3 ");
        EXPECT_EQ(rig->text(11, 71, 12), pickerRow(c.above));
        EXPECT_EQ(rig->text(11, 71, 13), pickerRow(c.middle));
        EXPECT_EQ(rig->text(11, 71, 14), pickerRow(c.below));
    }
}

// With one match the cursor is at both ends at once, so neither Down nor Up may move it and both
// neighbouring rows fall back to entry 0.
TEST(Search, ASingleMatchHasEntryZeroAboveAndBelow) {
    auto rig = rigWith(doomFamily);
    EXPECT_EQ(rig->run("eDOOM II\r" + std::string(keys::down) + std::string(keys::up)), breakExit);
    EXPECT_EQ(matches(*rig->browser), (std::vector<int>{2}));
    EXPECT_EQ(pickerCounter(*rig), " 1/1 ");
    EXPECT_EQ(rig->text(11, 71, 12), pickerRow("Nolla"));
    EXPECT_EQ(rig->text(11, 71, 13), pickerRow("DOOM II"));
    EXPECT_EQ(rig->text(11, 71, 14), pickerRow("Nolla"));
}

TEST(Search, FinnishLettersMatchOnlyAsTyped) {
    // Games are numbered from 1 in this order. Typing "Ä" must find games 2 and 9, while "Ää"
    // finds game 2 alone, since the name "Ä" is shorter than the text.
    const std::vector<std::string> names = {"äiti", "Äänet", "aamu", "Alpha", "öljy", "Öljy", "åke", "Åland", "Ä"};
    struct Case {
        const char* typed;
        std::vector<int> games;
    };
    const Case cases[] = {
        {"ä", {1}},       {"Ä", {2, 9}}, {"a", {3, 4}}, {"A", {3, 4}}, {"ö", {5}},
        {"Ö", {6}},       {"å", {7}},    {"Å", {8}},    {"ää", {}},    {"Ää", {2}},
        {"öLJY", {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto rig = rigWith(names);
        EXPECT_EQ(rig->run("e" + std::string(cp(c.typed)) + "\r"), breakExit);
        EXPECT_EQ(matches(*rig->browser), c.games);
        // An empty list of matches and the notice must always go together.
        EXPECT_EQ(showsNotice(*rig), c.games.empty());
    }
    // The border shows the text upper-cased, where the Finnish letters stay as typed.
    auto rig = rigWith(names);
    EXPECT_EQ(rig->run("e" + cp("öl") + "\r"), breakExit);
    // The search text starts at column 19 of the border, after the corner, the close mark and four
    // line cells.
    EXPECT_EQ(rig->text(19, 24, 11), "öL*.*─");
    EXPECT_EQ(rig->text(28, 31, 13), "öljy");
}

// The progress line is drawn over the box's top border as the games are scanned. It stays there
// under the notice, whereas the picker draws its own border over it.
TEST(Search, TheProgressLineShowsTheLastGameUnderTheNotice) {
    auto rig = rigWith(numberedGames(412));
    EXPECT_EQ(rig->run("ezz\r"), breakExit);
    // "ZZ" is the search text and "PE" the same number of characters from the last name, "Peli
    // 412", upper-cased; the count stands at the last of 412 games.
    EXPECT_EQ(rig->text(11, 71, 11), "┌[■]─┤ ZZ/PE │ 412/412 ├" + times(36, "─") + "┐");
    EXPECT_EQ(rig->text(11, 71, 13), "│ " + notice + "│");
    EXPECT_EQ(rig->background(40, 13), 4);
    EXPECT_FALSE(rig->sp.console.cursorState().visible);

    // A longer line before a shorter one leaves nothing behind.
    auto names = numberedGames(3);
    // This is game 2, scanned before the shorter "Peli 3", so its twenty-character prefix has to
    // be wiped when the next line is drawn.
    names[1] = "Pitkä nimi, joka täyttää rivin";
    auto longFirst = rigWith(names);
    // Twenty letters fill the field, and Enter as the next key ends the input.
    EXPECT_EQ(longFirst->run("e" + std::string(20, 'p') + "\r"), breakExit);
    EXPECT_EQ(longFirst->text(16, 70, 11),
              "┤ " + std::string(20, 'P') + "/PELI 3 │ 3/3 ├" + times(18, "─"));
}

// The notice waits for one byte and passes nothing on. Down sends two, so its zero byte closes the
// notice and its code, P, reaches the games window and moves it from position 1 to 2.
TEST(Search, TheNoticeTakesOneByteAndTheRestReachesTheGamesWindow) {
    struct Case {
        const char* what;
        std::string dismiss;
        // The position in the games list once the notice has closed; 1 means that the key went no
        // further.
        int position;
    };
    const Case cases[] = {
        {"a letter", "x", 1},
        {"Esc", "\x1b", 1},
        {"Down", std::string(keys::down), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = rigWith(numberedGames(5));
        EXPECT_EQ(rig->run("ezz\r" + c.dismiss), breakExit);
        EXPECT_EQ(rig->browser->currentGame, c.position);
        EXPECT_EQ(rig->text(10, 13, 9), "┌[■]");
        EXPECT_EQ(rig->text(25, 30, 14), "Peli " + std::to_string(c.position));
    }
}

// Calls runSearch directly and lets it return, so the fields can be checked before the games list
// changes them. With no break in the script, a clean return gives exit code 0.
TEST(Search, EveryWayOutLeavesTheGamesWindowWithADot) {
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"not found", "zz\rx"},
        {"empty, Esc twice", "\x1b\x1b"},
        {"picker, Esc", "doom\r\x1b"},
        {"picked, viewer left with Esc", "doom\r\r\x1b"},
        {"picked, no tip file", "doomsday\r\rx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = rigWith(doomFamily);
        // Game 1 has a tip file and game 4, "doomsday", has none, which gives the two outcomes of
        // a pick.
        rig->db.writeTipFile(1, {"DOOM", "----", "IDDQD"});
        rig->sp.backend.press(c.keys);
        EXPECT_EQ(rig->sp.run([&rig](console::Platform&) {
            auto& b = *rig->browser;
            b.readSettings();
            b.loadGameIndex();
            b.drawListFrame();
            // Does by hand what must come before a search: settings, index, the window's frame and
            // a current game.
            b.currentGame = 1;
            // Starts away from the 10 and 9 expected below, so runSearch itself has to put them
            // there.
            b.winX = 11;
            b.winY = 11;
            b.runSearch();
        }), 0);
        const salvari::Browser& b = *rig->browser;
        // No key may be left over, so each way out takes exactly the bytes listed for it.
        EXPECT_TRUE(rig->sp.backend.scriptDone());
        EXPECT_EQ(b.lastKey, '.');
        EXPECT_EQ(b.winX, 10);
        EXPECT_EQ(b.winY, 9);
        EXPECT_EQ(console::foregroundOf(rig->sp.console.textAttr()), 0);
        EXPECT_FALSE(b.inViewer);
        EXPECT_FALSE(b.reorderPending);
        // The whole match list is cleared on the way out, slot 0 and the last one included. The
        // assertion ends the test at the first slot still set, instead of reporting hundreds.
        for (int slot = 0; slot <= salvari::maxGames; ++slot) ASSERT_EQ(b.matchList[slot], 0) << slot;
        EXPECT_EQ(rig->text(10, 70, 9), "┌[■]" + times(22, "─") + " PELIT " + times(27, "─") + "┐");
        // Frame and shadow are back but the rows inside are blank: runSearch does not draw the
        // names again.
        EXPECT_EQ(rig->text(11, 71, 13), std::string(59, ' ') + "│░");
    }
}

// In file order the list moves to the picked game. In alphabetical order position 12 is kept and
// its entry is lent to the picked game while the viewer is open, then restored by rebuilding the
// order.
TEST(Search, APickOpensTheViewerAndTheListKeepsItsPlaceInBothOrders) {
    // Game 1 sorts last, so alphabetical position p shows game p + 1.
    auto names = numberedGames(40);
    names[0] = "Zork";
    struct Case {
        bool alphabetical;
        int afterPosition;
        const char* afterName;
    };
    // In alphabetical order position 12 shows game 13 again afterwards; in file order the list
    // stays on game 37.
    const Case cases[] = {{true, 12, "Peli 13"}, {false, 37, "Peli 37"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alphabetical ? "alphabetical" : "file order");
        // Eleven steps down from position 1 lead to position 12.
        const std::string toTwelve(11, 'P');
        {
            auto rig = rigWith(names, c.alphabetical);
            for (int g = 1; g <= 40; ++g) rig->db.writeTipFile(g, {"Vinkki " + std::to_string(g)});
            // The first Enter ends the search text and the second picks the match. The script
            // stops there, with the viewer still open.
            EXPECT_EQ(rig->run(toTwelve + "epeli 37\r\r"), breakExit);
            const salvari::Browser& b = *rig->browser;
            EXPECT_TRUE(b.inViewer);
            EXPECT_EQ(b.currentGame, c.alphabetical ? 12 : 37);
            EXPECT_EQ(b.reorderPending, c.alphabetical);
            if (c.alphabetical) {
                // Position 12 points at the picked game for now, so this entry must not be relied
                // on as the sorted order until reorderPending has been dealt with.
                EXPECT_EQ(b.alphaIndex[12], 37);
            }
            EXPECT_EQ(rig->text(7, 15, 6), " Peli 37 ");
            EXPECT_EQ(rig->text(2, 10, 14), "Vinkki 37");
        }
        auto rig = rigWith(names, c.alphabetical);
        for (int g = 1; g <= 40; ++g) rig->db.writeTipFile(g, {"Vinkki " + std::to_string(g)});
        // The same keys with an Esc added, which leaves the viewer and brings the games window
        // back.
        EXPECT_EQ(rig->run(toTwelve + "epeli 37\r\r\x1b"), breakExit);
        const salvari::Browser& b = *rig->browser;
        EXPECT_FALSE(b.inViewer);
        EXPECT_FALSE(b.reorderPending);
        EXPECT_EQ(b.currentGame, c.afterPosition);
        if (c.alphabetical) {
            EXPECT_EQ(b.alphaIndex[12], 13);
        }
        EXPECT_EQ(rig->text(25, 31, 14), c.afterName);
        EXPECT_EQ(rig->text(60, 66, 9), " " + std::to_string(c.afterPosition) + "/40 ");
        EXPECT_NE(rig->row(25).find("ESC  =  Poistuminen"), std::string::npos);
    }
}

TEST(Search, AScratchFileThatCannotBeWrittenStopsTheProgram) {
    for (const char* scratch : {"salvari2.tmp", "salvari.tmp"}) {
        SCOPED_TRACE(scratch);
        auto rig = rigWith(doomFamily);
        // Writing a file below the scratch name makes that name a directory, so the program cannot
        // create its file there.
        rig->sp.dir.writeFile(std::string(scratch) + "/inside", "x");
        EXPECT_EQ(rig->run("edoom\r"), 5);
        // Compares the fixed beginning alone, as the rest of the message carries the error number
        // and an address.
        EXPECT_EQ(rig->sp.out.substr(0, 14), "Runtime error ");
    }
}

}  // namespace
