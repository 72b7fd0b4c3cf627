/*
 * Opens the help box from the games window and from the viewer, and checks its contents, the
 * screen after it closes, and what becomes of the closing key. The whole runs go through ViewerRig
 * with queued keys and end with exit code 255, so a box that is still open stays on the screen for
 * expectHelpBox. The last test calls showHelp by itself to look at lastKey afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/scripted_backend.h"
#include "viewer_rig.h"

namespace {

namespace keys = console::keys;
using viewer_test::linesOfWidths;
using viewer_test::looksTheSame;
using viewer_test::numberedLines;
using viewer_test::Size;
using viewer_test::times;
using viewer_test::ViewerRig;

const std::string enter(keys::enter);

void expectHelpBox(const ViewerRig& rig) {
    const std::string blank = "│" + std::string(72, ' ') + "│";
    const std::string rows[] = {
        "┌[■]" + times(28, "─") + " Ohjeet " + times(33, "─") + "┐",
        blank,
        "│  Näppäimet pelit-ikkunassa:    ↓ ja ↑   =   Pelien selaus ylös / alas  │",
        "│                                ENTER    =   Pelin valinta              │",
        "│                                E        =   Pelin etsiminen            │",
        "│                                ESC      =   Poistuminen Salvarista     │",
        blank,
        "│  Näppäimet katsontaikkunassa:  ↓ ja ↑   =   Tekstin selaus ylös / alas │",
        "│                                S        =   Tallenna peli tiedostoon   │",
        "│                                T        =   Tulosta peli paperille     │",
        "│                                +        =   Suurenna ikkunaa           │",
        "│                                -        =   Pienennä ikkunaa           │",
        "│                                ESC      =   Takaisin pelit-ikkunaan    │",
        blank,
        "└" + times(72, "─") + "┘",
    };
    // The box is 74 columns by 15 rows, from (4, 7) to (77, 21); its top row adds up as 4 + 28 + 8
    // + 33 + 1 = 74.
    for (int i = 0; i < 15; ++i) {
        const int y = 7 + i;
        EXPECT_EQ(rig.text(4, 77, y), rows[i]) << "row " << y;
        EXPECT_EQ(rig.foreground(4, y), 0) << "row " << y;
        EXPECT_EQ(rig.background(40, y), 3) << "row " << y;
    }
    // The arrows are the character codes 25 and 24, which lie in the control code range, so they
    // must reach the screen as cells like any letter.
    EXPECT_EQ(rig.sp.cell(37, 9).ch, 25);
    EXPECT_EQ(rig.sp.cell(42, 9).ch, 24);
}

TEST(Help, BoxIsTheSameFromEveryWindow) {
    struct Case {
        const char* name;
        Size size;
        std::string keys;
    };
    const Case cases[] = {
        {"games window, h", Size::FullWidth, "h"},
        {"games window, F1", Size::FullWidth, std::string(keys::f1)},
        {"games window, ;", Size::FullWidth, ";"},
        {"text-sized viewer", Size::TextSized, enter + "h"},
        {"full-width viewer", Size::FullWidth, enter + std::string(keys::f1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerRig rig(c.size);
        rig.db.writeTipFile(1, linesOfWidths({40, 12}));
        EXPECT_EQ(rig.run(c.keys), 255);
        expectHelpBox(rig);
    }
}

TEST(Help, ClosingRestoresWhatItCovered) {
    struct Case {
        const char* name;
        Size size;
        int width;
        std::string before;  // keys that lead to the window the help is opened from
    };
    // The box covers columns 4 to 77, so the cases vary what lies behind it: narrow and wide
    // windows, a scrolled text, centred names, and a window widened by one column for each +, 50 +
    // 12 = 62.
    const Case cases[] = {
        {"games window", Size::FullWidth, 30, std::string(keys::down)},
        {"games window, names centred", Size::FullWidth, 30, "k"},
        {"full-width viewer", Size::FullWidth, 30, enter + std::string(keys::pageDown)},
        {"text-sized viewer of width 30", Size::TextSized, 30, enter + std::string(keys::down)},
        {"text-sized viewer of width 54", Size::TextSized, 54, enter},
        {"text-sized viewer of width 78", Size::TextSized, 78, enter},
        {"text-sized viewer grown to 62", Size::TextSized, 50, enter + times(12, "+")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerRig plain(c.size), helped(c.size);
        // Both rigs get the same tip file and the same first keys; one of them also opens and
        // closes the help, so a difference between the screens comes from that.
        for (ViewerRig* rig : {&plain, &helped}) rig->db.writeTipFile(1, linesOfWidths({c.width, 9, 9, 9, 9, 9, 9}));
        plain.run(c.before);
        // Enter closes the help and must be used up there; if it reached the games window, it
        // would open the tips.
        helped.run(c.before + "h" + enter);
        EXPECT_TRUE(looksTheSame(helped.screen(), plain.screen()));
    }
}

TEST(Help, ClosingKeyIsDiscardedButAnExtendedKeyActsInTheCaller) {
    {
        SCOPED_TRACE("Esc closes only the help");
        ViewerRig rig(Size::FullWidth);
        rig.db.writeTipFile(1, numberedLines(20));
        // Esc is a single byte, so the help uses it up and nothing is left that could close the
        // viewer.
        EXPECT_EQ(rig.run(enter + "h" + std::string(keys::esc)), 255);
        EXPECT_TRUE(rig.browser->inViewer);
        EXPECT_EQ(rig.text(70, 75, 6), " 1/20 ");
    }
    {
        SCOPED_TRACE("Esc in the games window");
        ViewerRig rig(Size::FullWidth);
        EXPECT_EQ(rig.run("h" + std::string(keys::esc)), 255);
        EXPECT_EQ(rig.text(10, 13, 9), "┌[■]");
    }
    {
        SCOPED_TRACE("Down scrolls the viewer one line");
        ViewerRig rig(Size::FullWidth);
        rig.db.writeTipFile(1, numberedLines(20));
        EXPECT_EQ(rig.run(enter + "h" + std::string(keys::down)), 255);
        EXPECT_EQ(rig.text(70, 75, 6), " 2/20 ");
        EXPECT_EQ(rig.text(2, 7, 14), "rivi 2");
    }
    {
        SCOPED_TRACE("F1 opens the help again");
        ViewerRig rig(Size::TextSized);
        rig.db.writeTipFile(1, numberedLines(20));
        // The zero byte of F1 closes the help, and the semicolon after it makes the viewer open it
        // anew.
        EXPECT_EQ(rig.run(enter + "h" + std::string(keys::f1)), 255);
        expectHelpBox(rig);
    }
}

TEST(Help, LeavesLastKeyAsTheCallerHadIt) {
    ViewerRig rig(Size::FullWidth);
    rig.sp.backend.press("x");
    EXPECT_EQ(rig.sp.run([&rig](console::Platform&) {
        auto& b = *rig.browser;
        // Settings and index are loaded by hand, since run() is not called. The test calls no list
        // drawing itself either, so the frame checked at the end shows that closing the help draws
        // the games window.
        b.readSettings();
        b.loadGameIndex();
        b.lastKey = 'h';
        b.showHelp();
    }), 0);
    EXPECT_EQ(rig.browser->lastKey, 'h');
    EXPECT_TRUE(rig.sp.backend.scriptDone());
    EXPECT_EQ(rig.text(10, 13, 9), "┌[■]");
}

}  // namespace
