// The tips browser: its program-wide state, zero at start, and its routines, defined across
// one source file per feature (startup, furniture, game_list, ordering, viewer_layout,
// viewer_keys, help, search, save, print).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/code_page.h"
#include "console/platform.h"
#include "console/short_string.h"

namespace salvari {

using console::ShortString;

constexpr int maxGames = 500;
constexpr int maxTipLines = 400;
constexpr int tipLineWidth = 78;
constexpr int tipRecordSize = 256;
constexpr int indexRecordSize = 2 + (maxGames + 1) * 41;  // 20543
// The horizontal line of every frame.
constexpr char dash = console::cp437("─").bytes[0];
// The scratch files that values pass through, written and read back.
constexpr std::string_view scratchFile = "salvari.tmp";
constexpr std::string_view searchScratchFile = "salvari2.tmp";

struct Browser {
    explicit Browser(console::Platform& platform)
        : console(platform.console), files(platform.files), clock(platform.clock), printer(platform.printer) {}

    console::TextConsole& console;
    console::FileSystem& files;
    console::Clock& clock;
    console::Printer& printer;

    // Settings (startup.cpp).
    std::array<ShortString<255>, 7> settingsLines{};  // lines 1..6 of asetus.cfg
    std::int16_t listColour = 0;
    std::int16_t viewerColour = 0;
    std::int16_t orderMode = 0;
    std::int16_t sizeMode = 0;
    bool centreNames = false;

    // The game index.
    std::int16_t gameCount = 0;
    std::array<ShortString<40>, maxGames + 1> gameNames{};

    // Windows and the games list.
    std::int16_t winX = 0;
    std::int16_t winY = 0;
    std::int16_t currentGame = 0;
    std::int16_t nameColumn = 0;
    std::uint8_t lastKey = 0;
    bool inViewer = false;
    bool reorderPending = false;

    // Ordering and tip-file names.
    std::array<std::int16_t, maxGames + 1> alphaIndex{};
    std::array<ShortString<10>, maxGames + 1> tipFileNames{};

    // The tip text and the viewer.
    std::array<ShortString<tipLineWidth>, maxTipLines + 1> tipLines{};
    std::int16_t tipLineCount = 0;
    std::int16_t viewTop = 0;
    std::int16_t viewWidth = 0;
    std::int16_t minViewWidth = 0;
    std::int16_t viewHeight = 0;
    std::array<std::int16_t, 17> rowOffsets{};  // 1..16
    bool redrawRows = false;

    // The name search.
    std::int16_t searchLen = 0;  // characters typed, 0..20
    ShortString<21> searchText{};  // the typed text upper-cased, as read back from salvari2.tmp
    ShortString<21> candidatePrefix{};  // the upper-cased beginning of the name under test
    std::array<std::int16_t, maxGames + 1> matchList{};  // slots 1 .. matchCount - 1
    std::int16_t matchCount = 0;
    std::int16_t pickCount = 0;
    std::int16_t pickCursor = 0;
    bool searchFound = false;

    // Saving: the base of the last export file's name.
    ShortString<8> exportBase{};

    // startup.cpp
    void run();  // the program: start-up, then runGameList, which ends it
    void readSettings();
    void loadGameIndex();
    void drawBanner();

    // furniture.cpp
    void drawMessageBox();
    void clearWorkArea();
    void waitWithClock();

    // game_list.cpp
    void drawListFrame();
    void drawListRows();
    void drawListFooter();
    void runGameList();
    void endProgram();  // the exit sequence after Esc

    // ordering.cpp
    void buildAlphaOrder();
    void buildTipFileName();

    // viewer_layout.cpp
    void runTipViewer();
    void loadTipFile();
    // Reads the open tip file into tipLines (400 lines of 78 characters at most), sets
    // tipLineCount, empties the lines after it and closes the file.
    void readTipLines(console::RecordFile& file);
    void showMissingTipFile();
    void computeRowOffsets();
    void drawAutoViewerFrame();
    void drawFullViewerFrame();
    void drawViewerFrame();  // the frame of the size mode in use
    void paintViewer();
    void padTipLine(int line);
    void clearViewerArea();

    // viewer_keys.cpp
    void runViewerKeys();
    void growViewer();
    void shrinkViewer();
    void leaveViewer();

    // help.cpp
    void showHelp();

    // search.cpp
    void runSearch();
    void matchNames();
    void pickMatch();

    // save.cpp, print.cpp
    void saveTips();
    void printTips();

    // Shared look-ups.
    int gameAtPosition(int position) const;  // the game number a list position shows
    std::string_view nameOfGame(int game) const;  // empty outside 0..500
    bool clickOn() const;  // settings line 1 turns the key click on
    // The tip-file name slot of the current position; a position outside the table uses
    // the nearest slot rather than memory beside it.
    ShortString<10>& currentTipFileName() { return tipFileNames[std::clamp<int>(currentGame, 0, maxGames)]; }
    std::string currentTipFilePath() { return ".\\data\\" + currentTipFileName().str(); }
};

// The game numbers in alphabetical order, given the first character read back for each game
// (element 0 for game 1): by upper-cased code, every code but 13, the empty line's; games of
// one code in game-number order.
std::vector<std::int16_t> alphabeticalOrder(std::span<const std::uint8_t> firstCharacters);

// "a".."z" to "A".."Z"; every other code, the Finnish letters included, stays as it is.
constexpr std::uint8_t upperCase(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// What the search compares with its text: the first searchLen characters of a name, upper-cased.
std::string candidatePrefixOf(std::string_view name, int searchLen);
// A name matches when it is at least searchLen long and its candidate prefix equals the
// search text. An empty search matches nothing.
bool nameMatches(std::string_view name, std::string_view searchText, int searchLen);

// The base of a game's export file from the characters of its name read back: up to its
// first blank or ":", at most 8 characters, "/" and "\\" as "_" so that the file stays in
// the working directory; "peli" and the game number when that leaves nothing.
ShortString<8> exportBaseOf(std::string_view name, int game);

// Line 1 of a saved or printed game.
inline constexpr std::string_view programLine = "Salvari v0.210        (c) Salvari-tiimi";

// Lines 3 to 5 of a saved or printed game (code page 437): the tip file's time stamp, the
// clock's time under `clockLabel` and the game's name, each after a label 15 wide; numbers
// without leading zeros.
std::array<std::string, 3> datedHeaderLines(std::string_view clockLabel, const console::DateTime& stamp,
                                            const console::DateTime& now, std::string_view name);

}  // namespace salvari
