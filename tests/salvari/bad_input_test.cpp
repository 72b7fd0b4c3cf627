// The browser on damaged or hostile files, each case on top of a sound database of six games:
// what it exits with, what it reports and what the user last saw. Cases that other tests
// already cover (a missing or empty asetus.cfg or one that is a folder, a 20542-byte index,
// a tip file of 0 or 600 bytes) are not repeated here.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "browser_session.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> sixGames = {"Zork", "aladdin", "2001", "Ääni", "Bubble", "Alpha"};
constexpr int blue = 1, cyan = 3, magenta = 5;

struct Case {
    const char* what;
    std::function<void(ScriptedPlatform&, FixtureDatabase&)> damage;
    std::string keys;   // then a Ctrl+Break once the program waits; none: Esc keys end it
    int exitCode;
    std::string out;    // the beginning of standard output
    std::function<void(const ScriptedPlatform&)> screen;
};

void replaceWithFolder(const ScriptedPlatform& p, const char* relative) {
    fs::remove(p.dir.path() / relative);
    fs::create_directories(p.dir.path() / relative);
}

// The games window's background on a list row that holds no bar.
int listBackground(const ScriptedPlatform& p) { return console::backgroundOf(shownCell(p, 30, 12).attr); }

}  // namespace

TEST(BadInput, EachDamageHasItsOwnSoundOutcome) {
    const std::string enter(console::keys::enter);
    const std::string forty(40, 'N');
    const std::string runtimeError100 = "Runtime error 100 at ", runtimeError005 = "Runtime error 005 at ";
    auto blueScreen = [](const ScriptedPlatform& p) {
        EXPECT_EQ(p.background(40, 12), blue);
        EXPECT_EQ(p.row(12), std::string(80, ' '));
    };
    auto counter = [](std::string expected) {
        return [expected](const ScriptedPlatform& p) { EXPECT_EQ(shownText(p, 60, 70, 9), expected); };
    };
    const Case cases[] = {
        {"index of 0 bytes", [](auto&, auto& db) { db.writeDataFile("pelinimi.dat", ""); }, "", 100, runtimeError100,
         blueScreen},
        {"index of 20000 bytes", [](auto&, auto& db) { db.writeIndex(GameIndex{.names = sixGames, .fileSize = 20000}); },
         "", 100, runtimeError100, blueScreen},
        {"count -1", [](auto&, auto& db) { db.writeIndex(GameIndex{.names = sixGames, .count = -1}); }, "", 0, "",
         counter(" 0/0 ─────┐")},
        {"count 30000", [](auto&, auto& db) { db.writeIndex(GameIndex{.names = sixGames, .count = 30000}); }, "", 0, "",
         counter(" 1/500 ───┐")},
        {"name length 255",
         [&](auto&, auto& db) { db.writeIndex(GameIndex{.names = {forty}, .lengthBytes = {{1, 255}}}); }, "", 0, "",
         [&](const ScriptedPlatform& p) { EXPECT_EQ(shownText(p, 25, 69, 14), forty + "     "); }},
        {"index is a folder", [](auto& p, auto&) { replaceWithFolder(p, "data/pelinimi.dat"); }, "", 5,
         runtimeError005, nullptr},
        {"data is a file",
         [](auto& p, auto&) {
             fs::remove_all(p.dir.path() / "data");
             p.dir.writeFile("data", "x");
         },
         "", 2, "",
         [](const ScriptedPlatform& p) {
             EXPECT_EQ(p.backend.lineOutput, cp("VIRHE: En löydä Salvarin \\DATA\\PELINIMI.DAT - tiedostoa!") + "\r\n\r\n");
             EXPECT_FALSE(p.backend.screenTaken);
         }},
        {"tip file is a folder", [](auto& p, auto&) { replaceWithFolder(p, "data/peli1.vkt"); }, enter, 5,
         runtimeError005, nullptr},
        {"tip line with the length byte 255",
         [](auto&, auto& db) { db.writeDataFile("peli1.vkt", "\xFF" + std::string(255, 'x')); }, enter, 255, "^C",
         [](const ScriptedPlatform& p) {
             EXPECT_EQ(shownRow(p, 14), "│" + std::string(78, 'x') + "│");  // the top line, cut to 78
         }},
        {"tip file of 1 GiB",
         [](auto& p, auto& db) {
             db.writeTipFile(1, {"Otsikko", "-------"});
             fs::resize_file(p.dir.path() / "data/peli1.vkt", std::uintmax_t{1} << 30);
         },
         enter, 255, "^C",
         [](const ScriptedPlatform& p) {
             EXPECT_EQ(shownText(p, 2, 8, 14), "Otsikko");
             EXPECT_EQ(shownText(p, 70, 77, 6), " 1/400 ─");
         }},
        {"asetus.cfg of binary bytes",
         [](auto&, auto& db) {
             std::string bytes;
             for (int i = 0; i < 1024; ++i) bytes += static_cast<char>(i * 37 % 256);
             db.writeSettingsRaw(bytes);
         },
         "", 0, "", [](const ScriptedPlatform& p) { EXPECT_EQ(listBackground(p), magenta); }},
        {"asetus.cfg with a first line of 1 MiB",
         [](auto&, auto& db) { db.writeSettingsRaw(std::string(1 << 20, 'A') + "\r\n" + cp("PELIT_IKKUNA_VÄRI = 3\r\n")); },
         "", 0, "", [](const ScriptedPlatform& p) { EXPECT_EQ(listBackground(p), cyan); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform p;
        FixtureDatabase db(p.dir);
        db.writeIndex(sixGames);
        for (int g = 1; g <= 6; ++g) db.writeTipFile(g, {"Otsikko", "-------", "vinkki"});
        c.damage(p, db);
        if (!c.keys.empty()) p.backend.press(c.keys).pause(100).ctrlBreak();
        EXPECT_EQ(runBrowser(p), c.exitCode);
        EXPECT_TRUE(p.out.starts_with(c.out)) << p.out;
        EXPECT_TRUE(p.backend.finished);
        if (c.screen) c.screen(p);
    }
}
