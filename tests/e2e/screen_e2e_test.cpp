// salvari inside GNU screen, with libvterm as the terminal around screen: with screen's default
// settings (no background-colour erase, no alternate screen) every cell keeps its colour and
// the farewell box starts at the top left of a clean screen; with the alternate screen on, the
// screen from before comes back under it.
#include <gtest/gtest.h>

#include <fstream>

#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"
#include "vterm_harness.h"

using namespace testing_support;

namespace {

void writeDatabase(const TempDir& dir) {
    FixtureDatabase db(dir);
    db.writeSettings({"", "PELIT_IKKUNA_VÄRI = 4"});
    db.writeIndex({"Zork", "Doom", "Elite"});
    // Lines that differ all along, so that a line scrolled is cheaper moved than rewritten.
    const char* words[] = {"kenttä", "avain", "ovi", "lohikäärme", "miekka", "aarre", "taika", "loitsu"};
    std::vector<std::string> tips;
    for (int i = 1; i <= 40; ++i) {
        std::string line = "Vinkki " + std::to_string(i);
        for (int w = 0; w < 8; ++w) line += std::string(" ") + words[(i * 3 + w * 5) % 8];
        tips.push_back(line);
    }
    db.writeTipFile(2, tips);
}

// The scripted console after the same keys: its screen, and the rows left behind at the end.
struct Expected {
    console::ScreenGrid screen;
    std::vector<std::string> epilogue;
};

// Without `toTheEnd`, a Ctrl+Break stops the program where the keys left it.
Expected scripted(std::string_view keys, bool toTheEnd = false) {
    ScriptedPlatform p;
    writeDatabase(p.dir);
    p.backend.press(keys);
    if (!toTheEnd) p.backend.ctrlBreak();
    p.run([](console::Platform& platform) {
        auto browser = std::make_unique<salvari::Browser>(platform);
        browser->run();
    });
    return {p.console.screen(), p.backend.epilogue};
}

// "" when every cell shows the background of the expected screen, else the first that do not.
std::string wrongBackgrounds(const e2e::TerminalRun& run, const console::ScreenGrid& expected) {
    std::string wrong;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            if (run.cell(x, y).background != e2e::terminalColour(console::backgroundOf(expected.at(x, y).attr)) &&
                wrong.size() < 120) {
                wrong += '(';
                wrong += std::to_string(x);
                wrong += ',';
                wrong += std::to_string(y);
                wrong += ") ";
            }
    return wrong;
}

struct Variant {
    const char* name;
    const char* settings;      // screenrc lines after the test's own
    bool alternateScreen;      // the screen from before comes back after the program
};

void runInScreen(const Variant& variant) {
    TempDir dir;
    writeDatabase(dir);
    // autodetach off: when the test ends or fails and the terminal goes, screen ends too
    // instead of keeping the program running in a detached session.
    dir.writeFile("screenrc", std::string("startup_message off\nautodetach off\n") + variant.settings);
    e2e::RunOptions options;
    options.program = GNU_SCREEN_PATH;
    // The shell line stays on screen for the look after the end; the program is not exec'd,
    // or screen would end with it.
    options.arguments = {"-c", (dir.path() / "screenrc").string(), "/bin/sh", "-c",
                         "echo Aiempi rivi; " SALVARI_PATH "; sleep 5"};
    options.workingDirectory = dir.path();
    options.environment = {{"COLORTERM", std::nullopt}, {"STY", std::nullopt}};
    e2e::TerminalRun run(options);

    ASSERT_TRUE(run.waitForText(9, "PELIT"));
    ASSERT_TRUE(run.waitForText(14, "Zork"));
    EXPECT_EQ(wrongBackgrounds(run, scripted("").screen), "");

    std::string viewerKeys = std::string(console::keys::down) + "\r" + std::string(console::keys::down) +
                             std::string(console::keys::down) + std::string(console::keys::pageDown);
    Expected viewer = scripted(viewerKeys);
    run.send("\x1b[B\r");
    ASSERT_TRUE(run.waitForText(14, "Vinkki 1 "));
    run.send("\x1b[B");
    ASSERT_TRUE(run.waitForText(14, "Vinkki 2 "));
    run.send("\x1b[B\x1b[6~");
    ASSERT_TRUE(run.waitFor([&] {
        return e2e::withoutTrailingBlanks(run.rowText(14)) == e2e::withoutTrailingBlanks(viewer.screen.rowText(14));
    }));
    for (int y = 6; y <= 23; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(e2e::withoutTrailingBlanks(run.rowText(y)), e2e::withoutTrailingBlanks(viewer.screen.rowText(y)));
    }
    EXPECT_EQ(wrongBackgrounds(run, viewer.screen), "");

    run.send("\x1b");
    ASSERT_TRUE(run.waitForText(9, "PELIT"));
    run.send("\x1b");
    ASSERT_TRUE(run.waitFor([&] {
        for (int y = 1; y <= 25; ++y)
            if (run.rowText(y).find("Kiitos, kun käytit Salvaria!") != std::string::npos) return true;
        return false;
    }));
    Expected end = scripted(viewerKeys + "\x1b\x1b", true);
    ASSERT_FALSE(end.epilogue.empty());
    // The rows left behind start at the left margin, below the shell's line where the screen
    // from before came back, at the top of a clean screen where it did not.
    int first = variant.alternateScreen ? 2 : 1;
    EXPECT_EQ(e2e::withoutTrailingBlanks(run.rowText(1)),
              variant.alternateScreen ? "Aiempi rivi" : e2e::withoutTrailingBlanks(end.epilogue[0]));
    for (std::size_t i = 0; i < end.epilogue.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e2e::withoutTrailingBlanks(run.rowText(first + static_cast<int>(i))),
                  e2e::withoutTrailingBlanks(end.epilogue[i]));
    }
    for (int y = first + static_cast<int>(end.epilogue.size()); y <= 25; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(e2e::withoutTrailingBlanks(run.rowText(y)), "");
    }
}

TEST(GnuScreenEndToEnd, ColoursOfErasedCellsAndACleanEnd) {
    const Variant variants[] = {
        {"default settings", "", false},
        {"bce on", "defbce on\n", false},
        // TERM=screen-bce says bce: erasing is used, and must show the colours.
        {"bce on, TERM=screen-bce", "defbce on\nterm screen-bce\n", false},
        {"altscreen on", "altscreen on\n", true},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        runInScreen(variant);
    }
}

}  // namespace
