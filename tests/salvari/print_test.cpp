#include <sys/stat.h>
#include <unistd.h>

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
using testing_support::cp;

const std::string open = std::string(keys::down) + std::string(keys::enter);

// The printout of game 2, "Doom II", with these tip lines.
std::string printout(const std::vector<std::string>& tips) {
    std::vector<std::string> lines = {"Salvari v0.210        (c) Salvari-tiimi", "",
                                      "Päivitetty:    [5.3.1997]  [14:7:2]", "Tulostettu:    [1.4.1998]  [9:0:5]",
                                      "Nimi:          Doom II", ""};
    lines.insert(lines.end(), tips.begin(), tips.end());
    return crlfLines(lines);
}

struct PrintRig : ExportRig {
    PrintRig(bool textSized = false) : ExportRig({"Alku", "Doom II", "Loppu"}, textSized) {
        writeTips(2, {"DOOM II", "───────", "IDDQD  kuolemattomuus"});
    }
};

TEST(PrintTips, PromptAsksForAReadyPrinter) {
    PrintRig rig;
    // The Ctrl+Break is the key the prompt waits for: the screen shows the prompt.
    EXPECT_EQ(rig.run(open + "t"), breakExit);
    EXPECT_EQ(rig.sp.text(9, 12, 10), "┌[■]");
    EXPECT_EQ(rig.sp.text(11, 67, 11), "Laita tulostimeesi virta ja tarkista että tulostimessa on");
    EXPECT_EQ(rig.sp.text(11, 50, 12), "paperia!          Jatka painamalla ENTER");
    EXPECT_EQ(rig.sp.text(11, 51, 13), "                  Keskeytä painamalla ESC");
    EXPECT_EQ(rig.sp.text(29, 33, 12), "Jatka");
    EXPECT_EQ(rig.sp.text(29, 36, 13), "Keskeytä");
    EXPECT_EQ(rig.sp.foreground(11, 11), 0);
    EXPECT_EQ(rig.sp.background(11, 11), 4);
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
        EXPECT_TRUE(rig.printed().ends_with("kuolemattomuus\r\n"));
        EXPECT_EQ(rig.browser->lastKey, '0');  // the viewer's next pass ran: it is still open
        EXPECT_TRUE(rig.browser->inViewer);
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
        rig.writeTips(2, {"", "toinen"});
        rig.run(open + "t" + "\r");
        EXPECT_EQ(rig.printed(), printout({"", "toinen"}));
    }
    {
        ExportRig rig({"Alku", "Doom II"});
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
    const std::string one = printout({"DOOM II", "───────", "IDDQD  kuolemattomuus"});
    EXPECT_EQ(rig.printed(), one + one);
}

// A command found on PATH receives each printout as one job on its standard input.
TEST(PrintTips, ACommandOnPathGetsOneJobPerPrint) {
    testing_support::TempDir bin;
    bin.writeFile("kirjoitin", "#!/bin/sh\nn=$(ls \"$1\" | wc -l)\ncat > \"$1/tyo$n\"\n");
    ::chmod((bin.path() / "kirjoitin").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    PrintRig rig;
    rig.usePrinter("|kirjoitin '" + rig.printouts.path().string() + "'");
    EXPECT_EQ(rig.run(open + "t" + "\r" + "t" + " "), breakExit);
    ::setenv("PATH", oldPath.c_str(), 1);
    const std::string one = printout({"DOOM II", "───────", "IDDQD  kuolemattomuus"});
    EXPECT_EQ(rig.printouts.readFile("tyo0"), one);
    EXPECT_EQ(rig.printouts.readFile("tyo1"), one);
    EXPECT_EQ(export_test::entriesOf(rig.printouts.path()), (std::vector<std::string>{"tyo0", "tyo1"}));
}

TEST(PrintTips, FailuresEndTheProgramWithTheirReport) {
    testing_support::TempDir bin;
    bin.writeFile("huono", "#!/bin/sh\ncat > /dev/null\necho 'paperi loppui'\nexit 3\n");
    bin.writeFile("kuuro", "#!/bin/sh\nexec 0<&-\n: > \"$1\"\n");
    for (const char* script : {"huono", "kuuro"}) ::chmod((bin.path() / script).c_str(), 0755);
    struct Case {
        const char* what;
        std::string setting;
        int code;
        const char* says;
    };
    // appended: "x" + std::string makes g++ 12 -O3 warn falsely
    const std::string failing = std::string("|").append((bin.path() / "huono").string());
    const Case cases[] = {
        {"a missing device", "/dev/salvari-ei-tulostinta", 152, "/dev/salvari-ei-tulostinta"},
        {"a missing folder", "/salvari-ei-kansiota/lpt1.prn", 152, "lpt1.prn"},
        {"a command that cannot start", "|salvari-ei-komentoa", 152, "salvari-ei-komentoa"},
        {"a command that fails", failing, 160, "paperi loppui"},
        {"a full disk", "/dev/full", 160, "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setting == "/dev/full" && !fs::exists("/dev/full")) continue;
        PrintRig rig;
        rig.usePrinter(c.setting);
        EXPECT_EQ(rig.run(open + "t" + "\r"), c.code);
        EXPECT_TRUE(rig.sp.out.starts_with(export_test::reportOf(c.code))) << rig.sp.out;
        EXPECT_NE(rig.sp.err.find(c.says), std::string::npos) << rig.sp.err;
        EXPECT_TRUE(rig.sp.backend.finished);
    }
    {
        // Closes its input at once: the clock's reading for line 4 waits until it has, so
        // the lines after it meet a reader that is gone.
        SCOPED_TRACE("a command that stops reading");
        PrintRig rig;
        const fs::path closed = rig.printouts.path() / "suljettu";
        // appended: "x" + std::string makes g++ 12 -O3 warn falsely
        rig.usePrinter(std::string("|").append((bin.path() / "kuuro").string()).append(" ").append(closed.string()));
        rig.clock.hook = [&] {
            if (!rig.browser->inViewer || rig.browser->lastKey != '\r') return false;
            for (int i = 0; i < 500 && !fs::exists(closed); ++i) ::usleep(10000);
            return true;
        };
        EXPECT_EQ(rig.run(open + "t" + "\r"), 160);
        EXPECT_TRUE(rig.sp.out.starts_with("Runtime error 160 at ")) << rig.sp.out;
    }
}

// The header goes out before the tip file is read: a tip file cut short while the viewer
// shows it stops the print after the header.
TEST(PrintTips, HeaderIsSentBeforeTheTipLinesAreRead) {
    PrintRig rig;
    const fs::path tipFile = rig.sp.dir.path() / "data" / "peli2.vkt";
    rig.clock.hook = [&] {
        if (!rig.browser->inViewer) return false;
        fs::resize_file(tipFile, 256 + 5);
        export_test::stamp(tipFile, export_test::stampedAt);
        return true;
    };
    rig.sp.backend.press(open).pause(10);
    EXPECT_EQ(rig.run("t\r"), 100);
    EXPECT_TRUE(rig.sp.out.starts_with("Runtime error 100 at ")) << rig.sp.out;
    EXPECT_EQ(rig.printed(), crlfLines({"Salvari v0.210        (c) Salvari-tiimi", "",
                                        "Päivitetty:    [5.3.1997]  [14:7:2]", "Tulostettu:    [1.4.1998]  [9:0:5]",
                                        "Nimi:          Doom II"}));
}

}  // namespace
