/*
 * Drives the viewer's print command with scripted keys and compares the bytes that reach a printer
 * file. Pressing t brings up a prompt, and the next key either cancels with Esc or starts the
 * print: header first, then the tip lines. Many tests run a second rig without the print and
 * compare the two screens, to show that the viewer comes back unchanged. A run that ends without
 * an error finishes on a Ctrl+Break, reported as breakExit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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
using export_test::PrintRig;
using export_test::printout;
using testing_support::cp;

// The second game is the one with tips, so its file is peli2.vkt.
const std::string open = std::string(keys::down) + std::string(keys::enter);

TEST(PrintTips, PromptAsksForAReadyPrinter) {
    PrintRig rig;
    // The Ctrl+Break is the key the prompt waits for: the screen shows the prompt.
    EXPECT_EQ(rig.run(open + "t"), breakExit);
    EXPECT_EQ(rig.sp.text(9, 12, 10), "┌[■]");
    // The arguments are first column, last column and row: columns 11 to 67 hold exactly these 57
    // characters.
    EXPECT_EQ(rig.sp.text(11, 67, 11), "Laita tulostimeesi virta ja tarkista että tulostimessa on");
    EXPECT_EQ(rig.sp.text(11, 50, 12), "paperia!          Jatka painamalla ENTER");
    EXPECT_EQ(rig.sp.text(11, 51, 13), "                  Keskeytä painamalla ESC");
    EXPECT_EQ(rig.sp.text(29, 33, 12), "Jatka");
    EXPECT_EQ(rig.sp.text(29, 36, 13), "Keskeytä");
    EXPECT_EQ(rig.sp.foreground(11, 11), 0);
    EXPECT_EQ(rig.sp.background(11, 11), 4);
    // The printer must not be opened before the prompt is answered, or an empty file would be left
    // here.
    EXPECT_FALSE(fs::exists(rig.printerFile()));
}

TEST(PrintTips, AnyKeyButEscPrintsTheHeaderAndEveryTipLine) {
    const std::string lines[] = {"DOOM II", "───────", "IDDQD  kuolemattomuus"};
    struct Case {
        const char* what;
        std::string key;
    };
    const Case cases[] = {{"Enter", std::string(keys::enter)}, {"space", " "}, {"a letter", "k"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintRig rig;
        EXPECT_EQ(rig.run(open + "t" + c.key), breakExit);
        EXPECT_EQ(rig.printed(), printout({lines[0], lines[1], lines[2]}));
        // The last tip line ends with CR LF like the others, and no form feed or empty line
        // follows it.
        EXPECT_TRUE(rig.printed().ends_with("kuolemattomuus\r\n"));
        EXPECT_EQ(rig.browser->lastKey, '0');  // the viewer's next pass ran: it is still open
        EXPECT_TRUE(rig.browser->inViewer);
        // Printing leaves the tip file's name in the scratch file; saving puts the game's name
        // there instead.
        EXPECT_EQ(rig.sp.dir.readFile("salvari.tmp"), "peli2.vkt");
    }
}

TEST(PrintTips, OneAndTwoLinesAndMoreThan400) {
    {
        ExportRig rig({"Alku", "Doom II"});
        rig.writeTips(2, {"IDDQD"});
        rig.run(open + "t" + "\r");
        EXPECT_EQ(rig.printed(), printout({"IDDQD"}));
    }
    {
        ExportRig rig({"Alku", "Doom II"});
        // An empty first tip line is still a line and must be printed.
        rig.writeTips(2, {"", "toinen"});
        rig.run(open + "t" + "\r");
        EXPECT_EQ(rig.printed(), printout({"", "toinen"}));
    }
    {
        ExportRig rig({"Alku", "Doom II"});
        // One line more than the 400 that are kept, so rivi 401 must be missing from the printout.
        rig.writeTips(2, viewer_test::numberedLines(401));
        rig.run(open + "t" + "\r");
        EXPECT_EQ(rig.printed(), printout(viewer_test::numberedLines(400)));
    }
}

TEST(PrintTips, EscCancelsAndTheViewerComesBack) {
    for (bool textSized : {false, true}) {
        SCOPED_TRACE(textSized ? "text-sized" : "full width");
        PrintRig cancelled(textSized), plain(textSized);
        const std::string before = std::string(keys::down) + (textSized ? "++" : "");
        EXPECT_EQ(cancelled.run(open + before + "t" + std::string(keys::esc)), breakExit);
        EXPECT_EQ(plain.run(open + before), breakExit);
        EXPECT_FALSE(fs::exists(cancelled.printerFile()));
        EXPECT_TRUE(cancelled.browser->inViewer);
        EXPECT_EQ(cancelled.browser->viewTop, 2);
        EXPECT_TRUE(viewer_test::looksTheSame(cancelled.sp.console.screen(), plain.sp.console.screen()));
    }
}

TEST(PrintTips, ViewerComesBackAfterPrinting) {
    for (bool textSized : {false, true}) {
        SCOPED_TRACE(textSized ? "text-sized" : "full width");
        PrintRig printing(textSized), plain(textSized);
        const std::string before = std::string(keys::down) + (textSized ? "+++" : "");
        printing.run(open + before + "t" + "\r");
        plain.run(open + before);
        EXPECT_EQ(printing.browser->viewTop, 2);
        EXPECT_EQ(printing.browser->viewWidth, plain.browser->viewWidth);
        EXPECT_TRUE(viewer_test::looksTheSame(printing.sp.console.screen(), plain.sp.console.screen()));
    }
}

TEST(PrintTips, ExtendedKeyPrintsAndItsCodeByteReachesTheViewer) {
    PrintRig scrolled;
    scrolled.run(open + "t" + std::string(keys::down));
    EXPECT_EQ(scrolled.printed(), printout({"DOOM II", "───────", "IDDQD  kuolemattomuus"}));
    EXPECT_EQ(scrolled.browser->viewTop, 2);

    PrintRig helped;
    helped.run(open + "t" + std::string(keys::f1));
    EXPECT_FALSE(helped.printed().empty());
    EXPECT_EQ(helped.sp.text(4, 14, 7), "┌[■]───────");
    EXPECT_NE(helped.sp.row(9).find("Näppäimet pelit-ikkunassa"), std::string::npos);
}

TEST(PrintTips, APrinterFileCollectsThePrintoutsInOrder) {
    PrintRig rig;
    rig.sp.clock.set({1998, 4, 1, 9, 0, 5, 0});
    rig.run(open + "t" + "\r" + "t" + "\r");
    // The clock reads the same for both, so the printouts are equal, and the second must be added
    // after the first rather than replace it.
    const std::string one = printout({"DOOM II", "───────", "IDDQD  kuolemattomuus"});
    EXPECT_EQ(rig.printed(), one + one);
}

// The header goes out before the tip file is read: a tip file cut short while the viewer
// shows it stops the print after the header.
TEST(PrintTips, HeaderIsSentBeforeTheTipLinesAreRead) {
    PrintRig rig;
    const fs::path tipFile = rig.sp.dir.path() / "data" / "peli2.vkt";
    rig.clock.hook = [&] {
        if (!rig.browser->inViewer) return false;
        fs::resize_file(tipFile, 256 + 5);
        // Cutting the file changes its modification time; putting it back keeps the Päivitetty
        // line independent of the cut.
        testing_support::setModificationTime(tipFile, export_test::stampedAt);
        return true;
    };
    rig.sp.backend.press(open).pause(10);
    EXPECT_EQ(rig.run("t\r"), 100);
    EXPECT_TRUE(rig.sp.out.starts_with("Runtime error 100 at ")) << rig.sp.out;
    // The output stops at the name: the empty line that separates the header from the tips in a
    // full printout has not been sent when the read fails.
    EXPECT_EQ(rig.printed(), crlfLines({"Salvari v0.210        (c) Salvari-tiimi", "",
                                        "Päivitetty:    [5.3.1997]  [14:7:2]", "Tulostettu:    [1.4.1998]  [9:0:5]",
                                        "Nimi:          Doom II"}));
}

}  // namespace
