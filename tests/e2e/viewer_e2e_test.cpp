// The tip viewer of the built salvari on a pseudo-terminal, read through libvterm: opening a
// game, scrolling, growing and shrinking the text-sized window, the help and the way back,
// each screen compared with the same keys on the scripted console.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/scripted_backend.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"
#include "vterm_harness.h"

namespace {

using testing_support::FixtureDatabase;
using testing_support::TempDir;

// Fills both the real program's directory and the scripted console's, which is what makes their
// screens comparable.
void writeDatabase(const TempDir& dir) {
    FixtureDatabase db(dir);
    db.writeSettings({"", "", "", "", "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO", ""});
    db.writeIndex({"Doom", "Elite", "Frogger"});
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i) {
        std::string line = "Vinkki " + std::to_string(i) + " ";
        // Pads each line to exactly 40 characters: "Vinkki 1 " gets 31 dots and "Vinkki 20 " gets
        // 30. The lines are plain ASCII, so bytes equal columns, and the window's place on the
        // screen follows from this width.
        line.resize(40, '.');
        lines.push_back(line);
    }
    // Number 1 is Doom, the first game in the index and the one that Enter opens.
    db.writeTipFile(1, lines);
}

// The scripted console's screen after the same DOS key bytes.
console::ScreenGrid scriptedScreen(std::string_view keys) {
    testing_support::ScriptedPlatform p;
    writeDatabase(p.dir);
    // Replays the whole key sequence from a fresh start. The Ctrl+Break at its end stops the
    // program where the keys left it, so the grid holds that screen and not the one after a normal
    // exit.
    p.backend.press(keys).ctrlBreak();
    p.run([](console::Platform& platform) { std::make_unique<salvari::Browser>(platform)->run(); });
    return p.console.screen();
}

// Every row but the clock's, and the colours of the work area, as the scripted console has them.
void expectScreen(const e2e::TerminalRun& run, std::string_view dosKeys) {
    // `dosKeys` must hold every key since the program started, not just the latest, because the
    // expected screen is built again from nothing at each call.
    const console::ScreenGrid expected = scriptedScreen(dosKeys);
    for (int y = 2; y <= 25; ++y)
        EXPECT_EQ(e2e::withoutTrailingBlanks(run.rowText(y)), e2e::withoutTrailingBlanks(expected.rowText(y))) << "row " << y;
    for (int y = 6; y <= 23; ++y) {
        for (int x = 1; x <= 80; ++x) {
            const console::Cell& cell = expected.at(x, y);
            const e2e::CellInfo shown = run.cell(x, y);
            // ASSERT leaves this function at the first wrong cell, so one shifted window doesn't
            // give hundreds of messages; the calling test still goes on.
            ASSERT_EQ(shown.background, e2e::terminalColour(console::backgroundOf(cell.attr))) << x << "," << y;
            // A space shows no foreground, so the two sides may differ there.
            if (cell.ch != ' ') {
                ASSERT_EQ(shown.foreground, e2e::terminalColour(console::foregroundOf(cell.attr))) << x << "," << y;
            }
        }
    }
}

}  // namespace

TEST(ViewerEndToEnd, ScrollResizeHelpAndBack) {
    namespace keys = console::keys;
    TempDir dir;
    writeDatabase(dir);
    e2e::RunOptions options;
    options.program = SALVARI_PATH;
    options.workingDirectory = dir.path();
    options.environment = {{"COLORTERM", std::nullopt}};
    e2e::TerminalRun run(options);
    ASSERT_TRUE(run.waitForText(9, "PELIT"));

    // The same keys as DOS bytes, kept in step with what is sent to the terminal: Down goes out as
    // ESC [ B but is added here as keys::down. A key missing from either side makes the next
    // comparison fail.
    std::string dosKeys;
    // Width 40: the frame on rows 10..18 from column 20, the counter from column 51.
    run.send("\r");
    dosKeys += keys::enter;
    ASSERT_TRUE(run.waitForText(10, " 1/20 "));
    expectScreen(run, dosKeys);

    run.send("\x1b[B\x1b[B\x1b[B");
    for (int i = 0; i < 3; ++i) dosKeys += keys::down;
    ASSERT_TRUE(run.waitForText(10, " 4/20 "));
    EXPECT_TRUE(run.rowText(14).find("Vinkki 4 ") != std::string::npos);
    expectScreen(run, dosKeys);

    run.send("+");
    dosKeys += "+";
    // Growing the window moves its top left corner from column 20 to 19.
    ASSERT_TRUE(run.waitFor([&] { return run.cell(19, 10).text == "┌"; }));
    expectScreen(run, dosKeys);

    run.send("-");
    dosKeys += "-";
    // Column 19 must be blank again as well; the corner's return to column 20 alone would not show
    // that the wider frame has been wiped.
    ASSERT_TRUE(run.waitFor([&] { return run.cell(20, 10).text == "┌" && run.cell(19, 10).text == " "; }));
    expectScreen(run, dosKeys);

    run.send("\x1bOP");
    dosKeys += keys::f1;
    ASSERT_TRUE(run.waitForText(7, " Ohjeet "));
    expectScreen(run, dosKeys);

    // Down closes the help, and its code byte scrolls the viewer.
    run.send("\x1b[B");
    dosKeys += keys::down;
    ASSERT_TRUE(run.waitForText(10, " 5/20 "));
    expectScreen(run, dosKeys);

    // The first ESC leaves the viewer, the second the program. Waiting for the bottom row's text
    // in between keeps them two separate key presses.
    run.send("\x1b");
    dosKeys += keys::esc;
    ASSERT_TRUE(run.waitForText(25, "ESC  =  Poistuminen"));
    expectScreen(run, dosKeys);

    run.send("\x1b");
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    EXPECT_FALSE(run.altScreen());
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
}

TEST(ViewerEndToEnd, SaveAndPrint) {
    namespace keys = console::keys;
    // The printout goes to a directory of its own, away from the program's working directory,
    // where Doom.txt is saved.
    TempDir dir, printouts;
    writeDatabase(dir);
    const std::filesystem::path printerFile = printouts.path() / "lpt1.prn";
    e2e::RunOptions options;
    options.program = SALVARI_PATH;
    options.workingDirectory = dir.path();
    options.environment = {{"COLORTERM", std::nullopt}, {"LPT1", printerFile.string()}};
    e2e::TerminalRun run(options);
    ASSERT_TRUE(run.waitForText(9, "PELIT"));

    std::string dosKeys;
    run.send("\r");
    dosKeys += keys::enter;
    ASSERT_TRUE(run.waitForText(10, " 1/20 "));

    run.send("s");
    dosKeys += "s";
    ASSERT_TRUE(run.waitForText(14, "Pelin vinkit on tallennettu Doom.txt - tiedostoon!"));
    expectScreen(run, dosKeys);
    const std::string saved = dir.readFile("Doom.txt");
    const std::string header = "Salvari v0.210        (c) Salvari-tiimi\r\n\r\n";
    EXPECT_TRUE(saved.starts_with(header + testing_support::cp("Päivitetty:    ["))) << saved;
    // The times inside the brackets change from run to run, so only the text around them is
    // compared.
    EXPECT_NE(saved.find("]\r\nTallennettu:   ["), std::string::npos) << saved;
    // In the saved file the tips follow the name line directly; the printout further down has an
    // empty line between them.
    EXPECT_NE(saved.find("]\r\nNimi:          Doom\r\nVinkki 1 ......"), std::string::npos) << saved;
    EXPECT_TRUE(saved.ends_with("Vinkki 20 ..............................\r\n")) << saved;

    // The key that closes the notice; the viewer is back as it was.
    run.send("x");
    // The replay needs this key too, or its notice would still be open and take the next key
    // instead.
    dosKeys += "x";
    ASSERT_TRUE(run.waitFor([&] { return run.rowText(14).find("Pelin vinkit") == std::string::npos; }));
    expectScreen(run, dosKeys);

    run.send("t");
    dosKeys += "t";
    ASSERT_TRUE(run.waitForText(11, "Laita tulostimeesi virta ja tarkista että tulostimessa on"));
    expectScreen(run, dosKeys);
    // ESC at the printer prompt cancels: the viewer returns unchanged and no printer file may
    // exist.
    run.send("\x1b");
    dosKeys += keys::esc;
    ASSERT_TRUE(run.waitFor([&] { return run.rowText(11).find("Laita") == std::string::npos; }));
    expectScreen(run, dosKeys);
    EXPECT_FALSE(std::filesystem::exists(printerFile));

    run.send("t");
    ASSERT_TRUE(run.waitForText(11, "Laita tulostimeesi"));
    run.send("\r");
    // Both keys are added at once because the screen isn't compared while this second prompt is
    // open.
    dosKeys += "t\r";
    ASSERT_TRUE(run.waitFor([&] { return run.rowText(11).find("Laita") == std::string::npos; }));
    expectScreen(run, dosKeys);
    const std::string printed = printouts.readFile("lpt1.prn");
    EXPECT_TRUE(printed.starts_with(header + testing_support::cp("Päivitetty:    ["))) << printed;
    EXPECT_NE(printed.find("]\r\nTulostettu:    ["), std::string::npos) << printed;
    EXPECT_NE(printed.find("]\r\nNimi:          Doom\r\n\r\nVinkki 1 ......"), std::string::npos) << printed;
    EXPECT_TRUE(printed.ends_with("Vinkki 20 ..............................\r\n")) << printed;

    // From here on `dosKeys` is left alone, since no further screen is compared with the scripted
    // one.
    run.send("\x1b");
    ASSERT_TRUE(run.waitForText(25, "ESC  =  Poistuminen"));
    run.send("\x1b");
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
    EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
}
