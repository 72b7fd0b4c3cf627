// Saving and printing under test: the whole browser on the scripted console over a small
// database, with the clock at 9:00:05 on 1 April 1998, the tip files stamped 14:07:02 on
// 5 March 1997, and LPT1 a real printer of the console (a file outside the working directory
// unless the test names another). A hook on the clock can change files while the program
// waits for a key.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/printer.h"
#include "console/scripted_backend.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"
#include "viewer_rig.h"

namespace export_test {

inline constexpr console::DateTime savedAt{1998, 4, 1, 9, 0, 5, 0};
inline constexpr console::DateTime stampedAt{1997, 3, 5, 14, 7, 2, 0};
inline constexpr int breakExit = 255;

// Lines, each ended by CR LF: the bytes of an exported file or a printout.
inline std::string crlfLines(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const std::string& line : utf8Lines) out += testing_support::cp(line) + "\r\n";
    return out;
}

// The start of the run-time error report of a failure number.
inline std::string reportOf(int code) {
    char report[40];
    std::snprintf(report, sizeof report, "Runtime error %03d at ", code);
    return report;
}

inline std::vector<std::string> sortedNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

struct ExportRig {
    testing_support::ScriptedPlatform sp;
    testing_support::FixtureDatabase db{sp.dir};
    testing_support::TempDir printouts;  // where a printer file or a command's jobs go
    viewer_test::HookedClock clock{sp.clock};
    std::unique_ptr<console::Printer> printer;
    std::unique_ptr<console::Platform> platform;
    std::unique_ptr<salvari::Browser> browser;

    explicit ExportRig(const std::vector<std::string>& names, bool textSized = false, bool alphabetical = false) {
        db.writeSettings({"", "", "", alphabetical ? "AAKKOSJÄRJESTYS = ON" : "",
                          textSized ? "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO" : "", ""});
        db.writeIndex(names);
        sp.clock.set(savedAt);
        usePrinter(printerFile().string());
    }

    std::filesystem::path printerFile() const { return printouts.path() / "printout.prn"; }
    std::string printed() const { return printouts.readFile("printout.prn"); }

    // LPT1 as a user would set it.
    void usePrinter(const std::string& setting) {
        printer = console::makePrinter(setting);
        platform = std::make_unique<console::Platform>(
            console::Platform{sp.console, sp.files, clock, *printer});
        browser = std::make_unique<salvari::Browser>(*platform);
    }

    // Game `game`'s tip file, stamped at stampedAt.
    void writeTips(int game, const std::vector<std::string>& lines) {
        db.writeTipFile(game, lines);
        testing_support::setModificationTime(sp.dir.path() / "data" / testing_support::tipFileName(game), stampedAt);
    }

    // The whole program with these key bytes, then Ctrl+Break; the exit code.
    int run(std::string_view keys) {
        sp.backend.press(keys).ctrlBreak();
        return sp.run([this](console::Platform&) { browser->run(); });
    }
};

// The printout of game 2, "Doom II", with these tip lines.
inline std::string printout(const std::vector<std::string>& tips) {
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

// Each failure ends the program with its report and keeps the earlier export as it was, with
// no temporary left behind.
class SaveFailure : public ::testing::Test {
protected:
    ExportRig rig{{"Doom II"}};
    const std::string earlier = "earlier export\r\n";

    void SetUp() override {
        rig.writeTips(1, {"IDDQD"});
        rig.sp.dir.writeFile("Doom.txt", earlier);
        rig.sp.dir.writeFile("salvari.tmp", "");  // the scratch file stays after any run
    }

    void expectFailure(int code) {
        const auto before = rig.sp.dir.entries();
        EXPECT_EQ(rig.run(std::string(console::keys::enter) + "s" + "x"), code);
        EXPECT_TRUE(rig.sp.out.starts_with(export_test::reportOf(code))) << rig.sp.out;
        EXPECT_NE(rig.sp.err.find("Doom.txt"), std::string::npos) << rig.sp.err;
        EXPECT_TRUE(rig.sp.backend.finished);
        EXPECT_EQ(rig.sp.dir.entries(), before);
    }
};

}  // namespace export_test
