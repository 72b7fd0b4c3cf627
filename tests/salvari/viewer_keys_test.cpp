/*
 * Tests the tip viewer's keys: scrolling, resizing and leaving. Most tests write a tip file for
 * game 1, press Enter in the games window to open it, and send further keys before a break ends
 * the run with the viewer's screen in place. Expected results come either from the text at fixed
 * cells or from a second rig that took a simpler path to the same screen. In these tests row 14 is
 * the reference row, where the line numbered viewTop is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/scripted_backend.h"
#include "viewer_rig.h"

namespace {

namespace keys = console::keys;
using testing_support::cp;
using viewer_test::linesOfWidths;
using viewer_test::looksTheSame;
using viewer_test::numberedLines;
using viewer_test::Size;
using viewer_test::times;
using viewer_test::ViewerRig;

// The exit code when the break after the keys ends the run, and so proof that no key before it
// closed the program.
constexpr int breakExit = 255;

std::string repeat(int n, std::string_view keyBytes) {
    std::string out;
    // Appends the whole length of the view, so the zero byte that starts an extended key is kept.
    // A count of zero or less gives an empty string.
    for (int i = 0; i < n; ++i) out += keyBytes;
    return out;
}

// The full-width counter and the line on the reference row (row 14).
struct View {
    std::string counter;
    std::string line;
};
View fullWidthView(const ViewerRig& rig) {
    std::string counter = rig.text(70, 78, 6);
    // Cuts the counter at the blank before the border line, so " 2/20 ───" becomes " 2/20". The
    // search starts at 1 to pass over the leading blank.
    return {counter.substr(0, counter.find(" ─", 1)), rig.text(2, 8, 14)};
}

TEST(ViewerKeys, MovesAreClampedToTheText) {
    struct Case {
        const char* name;
        // Upper-case S and T are also the second bytes of Delete and Shift+F1, so they must not
        // act like the small s and t, which save and print.
        std::string keys;
        int top;
    };
    const Case cases[] = {
        {"down", std::string(keys::down), 2},
        {"the letter P is down", "PPP", 4},
        {"page down", std::string(keys::pageDown), 6},
        {"page down past the end", repeat(4, keys::pageDown), 20},
        {"page down within five of the end", std::string(keys::end) + "HHH" + "Q", 20},
        {"end", std::string(keys::end), 20},
        {"down on the last line", std::string(keys::end) + std::string(keys::down), 20},
        {"home after end", std::string(keys::end) + std::string(keys::home), 1},
        {"page up from the end", std::string(keys::end) + std::string(keys::pageUp), 15},
        {"page up from line 3", "PP" + std::string(keys::pageUp), 1},
        {"up on line 1", std::string(keys::up) + "H", 1},
        {"up", "PPPH", 3},
        {"S, T, Delete and Shift+F1 do nothing", std::string("PST").append(keys::del).append(keys::shiftF1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerRig rig(Size::FullWidth);
        rig.db.writeTipFile(1, numberedLines(20));
        EXPECT_EQ(rig.run(std::string(keys::enter) + c.keys), breakExit);
        EXPECT_EQ(rig.browser->viewTop, c.top);
        const View view = fullWidthView(rig);
        EXPECT_EQ(view.counter, " " + std::to_string(c.top) + "/20");
        EXPECT_EQ(view.line, ("rivi " + std::to_string(c.top) + "  ").substr(0, 7));
        EXPECT_EQ(rig.text(22, 22, 24), "┬");  // the viewer's footer: still in the viewer
    }
}

// Whether the viewer repaints after `keys`: the line on the reference row is changed while the
// viewer then waits for a key, and shows only if a later pass repaints.
bool repaintsAfter(const std::string& keys) {
    ViewerRig rig(Size::FullWidth);
    rig.db.writeTipFile(1, numberedLines(20));
    // Runs while the program waits in the scripted pause. It holds a reference to the browser
    // inside the rig, which outlives the run.
    rig.clock.hook = [&b = *rig.browser] {
        // Only the viewer's own wait for a key, with "0" in lastKey.
        if (!b.inViewer || b.lastKey != '0') return false;
        // Changes the line in memory alone. The screen keeps the old text until the viewer paints
        // again, so the new word becomes visible only through a repaint.
        b.tipLines[b.viewTop].assign("MUUTETTU");
        return true;
    };
    // Order matters: the keys under test come first, then the pause in which the line is changed.
    rig.sp.backend.press(std::string(keys::enter) + keys).pause(10);
    // The x means nothing to the viewer. It just starts another pass, so whether that pass paints
    // depends on the keys before it.
    EXPECT_EQ(rig.run("x"), breakExit);
    return rig.text(2, 9, 14) == "MUUTETTU";
}

// Up on the first line and Down on the last turn painting off, and a key without meaning leaves it
// off. Page down, Home and End paint even if the top line stays the same, and help, save and print
// bring painting back too.
TEST(ViewerKeys, MovesThatCannotChangeTheViewDoNotRepaint) {
    const std::string end(keys::end), up(keys::up), down(keys::down);
    struct Case {
        const char* name;
        std::string keys;
        bool repaints;
    };
    const Case cases[] = {
        {"up on line 1", up, false},
        {"H on line 1", "H", false},
        {"up on line 2", down + up, true},
        {"down on the last line", end + down, false},
        {"down twice on the last line", end + down + down, false},
        {"page down on the last line", end + std::string(keys::pageDown), true},
        {"home after down on the last line", end + down + std::string(keys::home), true},
        {"end after down on the last line", end + down + end, true},
        {"a key without meaning after up on line 1", up + "x", false},
        {"help after up on line 1", up + "h" + "x", true},
        {"save after down on the last line", end + down + "s" + "x", true},
        {"print after down on the last line", end + down + "t" + "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repaintsAfter(c.keys), c.repaints);
    }
}

// At full width the frame does not depend on the text, so the size keys must change neither the
// screen nor the stored width of 40, which is that of the longest line.
TEST(ViewerKeys, FullWidthIgnoresPlusAndMinus) {
    ViewerRig plain(Size::FullWidth), resized(Size::FullWidth);
    for (ViewerRig* rig : {&plain, &resized}) rig->db.writeTipFile(1, linesOfWidths({40, 20}));
    plain.run(std::string(keys::enter));
    resized.run(std::string(keys::enter) + "++-");
    EXPECT_EQ(resized.browser->viewWidth, 40);
    EXPECT_TRUE(looksTheSame(resized.screen(), plain.screen()));
}

TEST(ViewerKeys, GrowingStopsAtTheFullWidth) {
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(1, linesOfWidths({77, 10}));
    rig.run(std::string(keys::enter) + "+");
    // One step from 77 reaches 78, the widest text that fits with two border columns in 80.
    EXPECT_EQ(rig.browser->viewWidth, 78);
    EXPECT_EQ(rig.browser->viewHeight, 17);
    EXPECT_EQ(rig.text(1, 4, 6), "┌[■]");
    EXPECT_EQ(rig.text(80, 80, 6), "┐");
    EXPECT_EQ(rig.row(23), "└" + times(78, "─") + "┘");
    // A viewer of full width has no room for a shadow beside it.
    for (int y = 6; y <= 23; ++y) EXPECT_EQ(rig.row(y).find("░"), std::string::npos) << "row " << y;
    EXPECT_EQ(rig.text(2, 10, 14), "1........");

    ViewerRig further(Size::TextSized);
    further.db.writeTipFile(1, linesOfWidths({77, 10}));
    // The first plus reaches 78 and the other two must do nothing.
    further.run(std::string(keys::enter) + "+++");
    EXPECT_EQ(further.browser->viewWidth, 78);
    EXPECT_EQ(further.screen(), rig.screen());
}

// A smaller viewer uncovers part of the games window and its surroundings, so shrinking has to
// draw them again before the viewer. Otherwise the old frame and shadow would remain around it.
TEST(ViewerKeys, ShrinkingFromFiftyFiveRedrawsTheGamesWindowAround) {
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(1, linesOfWidths({50, 20}));
    // Grown to 55 first, since shrinking stops at the width after loading.
    rig.run(std::string(keys::enter) + "+++++-");
    auto& b = *rig.browser;
    EXPECT_EQ(b.viewWidth, 54);
    // The height is the distance between the top and bottom borders: 10 puts them on rows 9 and 19
    // and leaves nine rows for text.
    EXPECT_EQ(b.viewHeight, 10);
    EXPECT_EQ(b.winY, 9);
    // A width of 54 and two borders make 56 columns, 13 to 68.
    EXPECT_EQ(rig.text(13, 68, 19), "└" + times(54, "─") + "┘");
    EXPECT_EQ(rig.text(14, 14, 20), "░");
    EXPECT_EQ(rig.row(21), std::string(80, ' '));
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(rig.background(x, 21), 1) << "column " << x;
    // The games window's own corners and shadow are back around the smaller viewer.
    EXPECT_EQ(rig.text(10, 12, 9), "┌[■");
    EXPECT_EQ(rig.text(10, 10, 19), "└");
    EXPECT_EQ(rig.text(71, 72, 15), "░░");
    EXPECT_EQ(rig.text(71, 72, 20), "░░");
}

// The width found at loading is the lower limit. From 30 the keys lead to 30, 30, 31, 32, 31, 30
// and 30.
TEST(ViewerKeys, ShrinkingStopsAtTheLoadedWidth) {
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(1, linesOfWidths({30, 20}));
    rig.run(std::string(keys::enter) + "--++---");
    EXPECT_EQ(rig.browser->minViewWidth, 30);
    EXPECT_EQ(rig.browser->viewWidth, 30);

    ViewerRig plain(Size::TextSized);
    plain.db.writeTipFile(1, linesOfWidths({30, 20}));
    plain.run(std::string(keys::enter));
    // Comparing whole screens shows that growing and shrinking back leaves no trace.
    EXPECT_EQ(rig.screen(), plain.screen());
}

// The longest line has two characters, but the window does not get narrower than 10. A height of 2
// leaves a single text row between the borders.
TEST(ViewerKeys, NarrowTipsStillGetAWindowWithATextRow) {
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(1, {"ab", "c", ""});
    rig.run(std::string(keys::enter) + "-");
    auto& b = *rig.browser;
    EXPECT_EQ(b.viewWidth, 10);
    EXPECT_EQ(b.minViewWidth, 10);
    EXPECT_EQ(b.viewHeight, 2);
    // Width 10: frame columns 35..46 on rows 13..15, its one text row showing line 1.
    EXPECT_EQ(rig.text(35, 46, 13), "┌ 1/3 ─────┐");
    EXPECT_EQ(rig.text(35, 46, 14), "│ab        │");
    EXPECT_EQ(rig.foreground(36, 14), 4);
    EXPECT_EQ(rig.text(35, 46, 15), "└" + times(10, "─") + "┘");

    ViewerRig grown(Size::TextSized);
    grown.db.writeTipFile(1, {"ab", "c", ""});
    grown.run(std::string(keys::enter) + "+");
    // Growing starts from the limit of 10, not from the text's width of 2.
    EXPECT_EQ(grown.browser->viewWidth, 11);
}

// One rig never opens the viewer and the other opens and leaves it; their screens must look the
// same. A text 60 wide needs a frame of 62 columns, wider than the games window's 61, so leaving
// must also restore what lies outside that window.
TEST(ViewerKeys, EscReturnsToTheGamesWindowAsItWas) {
    struct Case {
        const char* name;
        Size size;
        // The width of the longest line, which sets the starting width of a text-sized viewer.
        int width;
        std::string keys;
    };
    const Case cases[] = {
        {"full width, short lines", Size::FullWidth, 12, ""},
        {"full width, wide lines", Size::FullWidth, 70, ""},
        {"text-sized 20", Size::TextSized, 20, ""},
        {"text-sized 55", Size::TextSized, 55, ""},
        {"text-sized 60", Size::TextSized, 60, ""},
        {"text-sized 61", Size::TextSized, 61, ""},
        {"text-sized 78", Size::TextSized, 78, ""},
        {"grown from 40 to 70", Size::TextSized, 40, repeat(30, "+")},
        {"scrolled", Size::TextSized, 45, std::string(keys::end) + std::string(keys::pageUp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerRig before(c.size), after(c.size);
        // Both rigs get the tip file, so the viewer's visit is the one difference between them.
        for (ViewerRig* rig : {&before, &after}) rig->db.writeTipFile(1, linesOfWidths({c.width, 8, 3, 9, 9, 9, 9}));
        // With no keys the break comes in the games window itself.
        before.run("");
        after.run(std::string(keys::enter) + c.keys + std::string(keys::esc));
        EXPECT_TRUE(looksTheSame(after.screen(), before.screen()));
        EXPECT_FALSE(after.browser->inViewer);
    }
}

// Calls runTipViewer directly, with the fields set that a caller sets first, so the state it
// leaves can be read before the games list runs again.
TEST(ViewerKeys, LeavingSetsTheStateTheGamesWindowExpects) {
    ViewerRig rig(Size::TextSized);
    rig.db.writeTipFile(2, numberedLines(5));
    rig.sp.backend.press(std::string(keys::down) + std::string(keys::esc));
    int exitCode = rig.sp.run([&rig](console::Platform&) {
        auto& b = *rig.browser;
        b.readSettings();
        b.loadGameIndex();
        b.currentGame = 2;
        // Set by hand, as after a search pick in alphabetical order. Leaving the viewer must then
        // rebuild the order and clear the flag.
        b.reorderPending = true;
        b.inViewer = true;
        b.runTipViewer();
    });
    EXPECT_EQ(exitCode, 0);
    auto& b = *rig.browser;
    EXPECT_EQ(b.lastKey, '.');
    EXPECT_FALSE(b.inViewer);
    EXPECT_FALSE(b.reorderPending);
    EXPECT_EQ(b.alphaIndex[1], 1);  // the order was rebuilt
    EXPECT_EQ(b.alphaIndex[9], 9);
    EXPECT_EQ(b.winX, 10);
    EXPECT_EQ(b.winY, 9);
    EXPECT_TRUE(rig.text(1, 79, 25).ends_with("ESC  =  Poistuminen        "));
    EXPECT_EQ(rig.sp.backend.tones, std::vector<int>{});
}

TEST(ViewerKeys, TheClickIsStoppedOnEveryPass) {
    // The second argument turns the click on.
    ViewerRig rig(Size::FullWidth, true);
    rig.db.writeTipFile(1, numberedLines(5));
    EXPECT_EQ(rig.run(std::string(keys::enter) + "PPP"), breakExit);
    const auto& tones = rig.sp.backend.tones;
    // Must come before the comparison: with fewer than six tones, stepping back six from the end
    // would leave the vector.
    ASSERT_GE(tones.size(), 6u);
    // The games list pass that read Enter started and stopped its click; the viewer's four
    // passes (three keys, then the break) only stop it.
    EXPECT_EQ(std::vector<int>(tones.end() - 6, tones.end()), (std::vector<int>{800, 0, 0, 0, 0, 0}));
}

}  // namespace
