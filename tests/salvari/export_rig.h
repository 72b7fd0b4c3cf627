// Saving and printing under test: the whole browser on the scripted console over a small
// database, with the clock at 9:00:05 on 1 April 1998, the tip files stamped 14:07:02 on
// 5 March 1997, and LPT1 a real printer of the console (a file outside the working directory
// unless the test names another). A hook on the clock can change files while the program
// waits for a key.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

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

// Gives a file the local modification time `when`.
inline void stamp(const std::filesystem::path& file, const console::DateTime& when) {
    std::tm local{};
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    local.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// Lines, each ended by CR LF: the bytes of an exported file or a printout.
inline std::string crlfLines(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const std::string& line : utf8Lines) out += testing_support::cp(line) + "\r\n";
    return out;
}

// The entries of a folder, sorted.
inline std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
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

    std::filesystem::path printerFile() const { return printouts.path() / "lpt1.prn"; }
    std::string printed() const { return printouts.readFile("lpt1.prn"); }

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
        stamp(sp.dir.path() / "data" / testing_support::tipFileName(game), stampedAt);
    }

    // The whole program with these key bytes, then Ctrl+Break; the exit code.
    int run(std::string_view keys) {
        sp.backend.press(keys).ctrlBreak();
        return sp.run([this](console::Platform&) { browser->run(); });
    }
};

}  // namespace export_test
