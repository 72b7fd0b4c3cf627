// Printing on POSIX: commands on PATH that are shell scripts, devices under /dev.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/scripted_backend.h"
#include "export_rig.h"
#include "support/scoped_env.h"
#include "viewer_rig.h"

namespace {

namespace keys = console::keys;
namespace fs = std::filesystem;
using export_test::breakExit;
using export_test::PrintRig;
using export_test::printout;
using testing_support::cp;

// Moves from the first game to the second and opens its tips in the viewer.
const std::string open = std::string(keys::down) + std::string(keys::enter);

// A command found on PATH receives each printout as one job on its standard input.
TEST(PrintTips, ACommandOnPathGetsOneJobPerPrint) {
    // The script names its job after the number of files already in the folder: tyo0 for the
    // first, tyo1 for the second. A printout split over several runs of the command would leave
    // more files.
    testing_support::TempDir bin;
    bin.writeFile("kirjoitin", "#!/bin/sh\nn=$(ls \"$1\" | wc -l)\ncat > \"$1/tyo$n\"\n");
    ::chmod((bin.path() / "kirjoitin").c_str(), 0755);
    PrintRig rig;
    rig.usePrinter("|kirjoitin '" + rig.printouts.path().string() + "'");
    {
        const std::string oldPath = testing_support::environmentValue("PATH").value_or("/usr/bin:/bin");
        // The old PATH has to follow, because the script itself calls ls, wc and cat.
        testing_support::ScopedEnv path("PATH", bin.path().string() + ":" + oldPath);
        EXPECT_EQ(rig.run(open + "t" + "\r" + "t" + " "), breakExit);
    }
    const std::string one = printout({"DOOM II", "───────", "IDDQD  kuolemattomuus"});
    EXPECT_EQ(rig.printouts.readFile("tyo0"), one);
    EXPECT_EQ(rig.printouts.readFile("tyo1"), one);
    EXPECT_EQ(rig.printouts.entries(), (std::vector<std::string>{"tyo0", "tyo1"}));
}

// The code tells when the printer failed: 152 if the device, file or command could not be opened
// or started, 160 if it failed after that. The report goes to standard output, the name or the
// command's own message to standard error.
TEST(PrintTips, FailuresEndTheProgramWithTheirReport) {
    testing_support::TempDir bin;
    bin.writeFile("huono", "#!/bin/sh\ncat > /dev/null\necho 'paperi loppui'\nexit 3\n");
    // The input is closed before the file is created, so once the file exists the reader is
    // certain to be gone.
    bin.writeFile("kuuro", "#!/bin/sh\nexec 0<&-\n: > \"$1\"\n");
    for (const char* script : {"huono", "kuuro"}) ::chmod((bin.path() / script).c_str(), 0755);
    struct Case {
        const char* what;
        std::string setting;
        int code;
        const char* says;
    };
    const std::string failing = "|" + (bin.path() / "huono").string();
    const Case cases[] = {
        {"a missing device", "/dev/salvari-ei-tulostinta", 152, "/dev/salvari-ei-tulostinta"},
        {"a missing folder", "/salvari-ei-kansiota/lpt1.prn", 152, "lpt1.prn"},
        {"a command that cannot start", "|salvari-ei-komentoa", 152, "salvari-ei-komentoa"},
        {"a command that fails", failing, 160, "paperi loppui"},
        {"a full disk", "/dev/full", 160, "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not every POSIX system has this device.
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
        rig.usePrinter("|" + (bin.path() / "kuuro").string() + " " + closed.string());
        // Stays idle until Enter has been read in the viewer, then waits for the script's file for
        // at most 500 times 10 ms, about 5 seconds, so a script that never starts cannot hang the
        // test.
        rig.clock.hook = [&] {
            if (!rig.browser->inViewer || rig.browser->lastKey != '\r') return false;
            for (int i = 0; i < 500 && !fs::exists(closed); ++i) ::usleep(10000);
            return true;
        };
        // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process;
        // the run must end with error 160 instead.
        EXPECT_EQ(rig.run(open + "t" + "\r"), 160);
        EXPECT_TRUE(rig.sp.out.starts_with("Runtime error 160 at ")) << rig.sp.out;
    }
}

}  // namespace
