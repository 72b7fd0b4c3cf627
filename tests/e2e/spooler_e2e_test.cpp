// The built salvari printing from its viewer with LPT1 unset, on a pseudo-terminal: each
// printout goes through lp to a private CUPS scheduler as one job, byte for byte.
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "salvari/browser.h"
#include "support/cups_scheduler.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"
#include "vterm_harness.h"

namespace {

using testing_support::cp;
using testing_support::CupsScheduler;
using testing_support::CupsTest;
using testing_support::FixtureDatabase;
using testing_support::TempDir;

// Skipped where CUPS is not installed.
class SpoolerEndToEnd : public CupsTest {};

const std::vector<std::string> tipLines = {"KÄÄPIÖN LINNA", "─────────────", "Avain on pöydällä.", ""};

// One game whose name and tips hold code page 437 letters; its tip file dated 5.3.1997 14:07:02.
void writeDatabase(const TempDir& dir) {
    FixtureDatabase db(dir);
    db.writeIndex({"Kääpiö", "Elite"});
    db.writeTipFile(1, tipLines);
    testing_support::setModificationTime(dir.path() / "data/peli1.vkt", {1997, 3, 5, 14, 7, 2, 0});
}

// The printout of that game at each second from `from` to `to`: the header (its first line
// the program line and a credit) with the time of printing, an empty line, the tip lines,
// every line ended by CR LF and nothing after.
std::set<std::string> printoutsBetween(std::time_t from, std::time_t to) {
    std::string tips;
    for (const auto& line : tipLines) tips += cp(line) + "\r\n";
    std::set<std::string> printouts;
    for (std::time_t second = from; second <= to; ++second) {
        std::tm now{};
        ::localtime_r(&second, &now);
        char printed[64];
        std::snprintf(printed, sizeof printed, "Tulostettu:    [%d.%d.%d]  [%d:%d:%d]\r\n", now.tm_mday,
                      now.tm_mon + 1, now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
        printouts.insert(std::string(salvari::programLine) + "\r\n\r\n" +
                         cp("Päivitetty:    [5.3.1997]  [14:7:2]\r\n") + printed + cp("Nimi:          Kääpiö\r\n") +
                         "\r\n" + tips);
    }
    return printouts;
}

e2e::RunOptions salvariIn(const TempDir& dir) {
    e2e::RunOptions options;
    options.program = SALVARI_PATH;
    options.workingDirectory = dir.path();
    options.environment = {{"LPT1", std::nullopt}};
    return options;
}

bool showsText(const e2e::TerminalRun& run, std::string_view text) {
    for (int y = 1; y <= 25; ++y)
        if (run.rowText(y).find(text) != std::string::npos) return true;
    return false;
}

void openTheGame(e2e::TerminalRun& run) {
    ASSERT_TRUE(run.waitForText(9, "PELIT"));
    run.send("\r");
    ASSERT_TRUE(run.waitFor([&] { return showsText(run, "KÄÄPIÖN LINNA"); }));
}

// Asks the viewer to print and answers the printer prompt with `key`.
void printFromTheViewer(e2e::TerminalRun& run, std::string_view key) {
    run.send("t");
    ASSERT_TRUE(run.waitForText(11, "Laita tulostimeesi virta"));
    run.send(key);
}

}  // namespace

TEST_F(SpoolerEndToEnd, ViewerPrintsEachPrintoutAsOneJob) {
    CupsScheduler cups;
    cups.addQueue("capture");
    TempDir dir;
    writeDatabase(dir);
    e2e::TerminalRun run(salvariIn(dir));
    ASSERT_NO_FATAL_FAILURE(openTheGame(run));

    const std::time_t before = std::time(nullptr);
    ASSERT_NO_FATAL_FAILURE(printFromTheViewer(run, "\r"));
    ASSERT_TRUE(run.waitFor([&] { return !showsText(run, "Laita"); }));
    ASSERT_NO_FATAL_FAILURE(printFromTheViewer(run, " "));
    const auto jobs = cups.waitForJobs(2);
    const auto expected = printoutsBetween(before, std::time(nullptr));
    EXPECT_TRUE(salvari::programLine.starts_with("Salvari v0.210        ")) << salvari::programLine;
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs) EXPECT_EQ(expected.count(job), 1u) << job;

    ASSERT_TRUE(run.waitFor([&] { return !showsText(run, "Laita"); }));
    run.send("\x1b");
    ASSERT_TRUE(run.waitForText(25, "ESC  =  Poistuminen"));
    run.send("\x1b");
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
}

TEST_F(SpoolerEndToEnd, ThatCannotPrintEndsTheProgramWith152OnARestoredTerminal) {
    CupsScheduler cups;
    cups.addQueue("capture", false);
    const std::string said = testing_support::whatLpSays();
    ASSERT_NE(said.find("No default destination"), std::string::npos) << said;
    TempDir dir;
    writeDatabase(dir);
    e2e::TerminalRun run(salvariIn(dir));
    ASSERT_NO_FATAL_FAILURE(openTheGame(run));
    ASSERT_NO_FATAL_FAILURE(printFromTheViewer(run, "\r"));
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 152");
    EXPECT_NE(run.output().find("Runtime error 152 at "), std::string::npos);
    EXPECT_NE(run.output().find("salvari: LPT1: " + said + "\r\n"), std::string::npos) << run.output();
    EXPECT_FALSE(run.altScreen());
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
    EXPECT_TRUE(cups.jobs().empty());
}
