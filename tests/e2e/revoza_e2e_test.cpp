// The built revoza on a pseudo-terminal, read through libvterm: the page between its bars,
// scrolling, a Ctrl+C that does nothing, Esc and the closing lines, compared with the same
// run on the scripted console; and the missing-file message at the shell's cursor.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "revoza/reader_run.h"
#include "support/scripted_platform.h"
#include "vterm_harness.h"

namespace {

using testing_support::TempDir;

// Line 1 and then "rivi 1" .. "rivi 40" as lines 2 to 41.
const std::string manual = testing_support::cp("Ääkköset ensin\r\n") + revoza_test::numberedLines(40);

e2e::RunOptions revozaIn(const TempDir& dir, std::vector<std::string> arguments = {}) {
    return {.program = REVOZA_PATH,
            .arguments = std::move(arguments),
            .workingDirectory = dir.path(),
            .environment = {{"COLORTERM", std::nullopt}}};
}

// The page the scripted console shows after the same keys.
console::ScreenGrid scriptedPage(std::string_view keys) {
    revoza_test::ReaderRun run;
    run.dir.writeFile("salvari.txt", manual);
    run.backend.press(keys).press(console::keys::esc);
    EXPECT_EQ(run.start(), 0);
    return run.backend.lastPresented;
}

void expectSamePage(const e2e::TerminalRun& run, const console::ScreenGrid& expected) {
    for (int y = 1; y <= 25; ++y) {
        SCOPED_TRACE(y);
        std::string shown = run.rowText(y);
        std::string wanted = expected.rowText(y);
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
        EXPECT_EQ(shown, wanted);
    }
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {40, 2}, {1, 3}, {80, 12}, {2, 4}, {30, 13}, {79, 22}, {60, 25}}) {
        SCOPED_TRACE(x * 100 + y);
        const console::Cell& cell = expected.at(x, y);
        EXPECT_EQ(run.cell(x, y).background, e2e::terminalColour(console::backgroundOf(cell.attr)));
        if (cell.ch != ' ') {
            EXPECT_EQ(run.cell(x, y).foreground, e2e::terminalColour(console::foregroundOf(cell.attr)));
        }
    }
}

}  // namespace

TEST(RevozaEndToEnd, FromTheFirstPageToTheClosingLines) {
    TempDir dir;
    dir.writeFile("salvari.txt", manual);
    e2e::TerminalRun run(revozaIn(dir));

    ASSERT_TRUE(run.waitForText(2, "Salvari Manuaali"));
    ASSERT_TRUE(run.waitForText(4, "Ääkköset ensin"));
    EXPECT_TRUE(run.altScreen());
    EXPECT_FALSE(run.cursorVisible());
    expectSamePage(run, scriptedPage(""));

    run.send("\x1b[B");  // Down
    ASSERT_TRUE(run.waitForText(4, "rivi 1 "));
    run.send("\x1b[F");  // End
    ASSERT_TRUE(run.waitForText(13, "rivi 40"));
    run.send("\x1b[5~");  // PgUp: 22 lines up, to line 19
    ASSERT_TRUE(run.waitForText(13, "rivi 18"));
    run.send("\x03");  // Ctrl+C: the break stop is off once the file is loaded
    run.pump(100);
    run.send("\x1bOA");  // Up, as a terminal in cursor-key mode sends it
    ASSERT_TRUE(run.waitForText(13, "rivi 17"));
    expectSamePage(run, scriptedPage(std::string(console::keys::down) + std::string(console::keys::end) +
                                     std::string(console::keys::pageUp) + "\x03" + std::string(console::keys::up)));

    run.send("\x1b");
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    EXPECT_FALSE(run.altScreen());
    EXPECT_TRUE(run.cursorVisible());
    EXPECT_TRUE(run.rowText(2).starts_with("Revoza v1.0" + std::string(32, ' ') + "Kiitos")) << run.rowText(2);
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
}

TEST(RevozaEndToEnd, AMissingFileIsReportedAtTheShellsCursor) {
    TempDir dir;
    e2e::TerminalRun run(revozaIn(dir, {"Puuttuva.txt"}));
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 1");
    EXPECT_FALSE(run.altScreen());
    std::string shown;
    for (int y = 1; y <= 4; ++y) shown += run.rowText(y) + "\n";
    EXPECT_NE(shown.find("Virhe(1): En löydä Puuttuva.txt -tiedostoa"), std::string::npos) << shown;
    EXPECT_NE(shown.find("KÄYTÄ:    revoza.exe teksti.txt"), std::string::npos) << shown;
}
