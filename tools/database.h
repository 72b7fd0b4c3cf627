// A tips database in memory and its two record formats: the game index pelinimi.dat (a game
// count and 501 names) and the tip files peli<N>.vkt (one 256-byte record per tip line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr int maxGames = 500;
inline constexpr int nameCapacity = 40;
inline constexpr int nameEntrySize = 1 + nameCapacity;
inline constexpr int indexSize = 2 + (maxGames + 1) * nameEntrySize;
inline constexpr int tipLineCapacity = 255;
inline constexpr int tipRecordSize = 1 + tipLineCapacity;
// What the browser's viewer keeps of a tip file: longer lines and further lines are cut.
inline constexpr int viewerLineWidth = 78;
inline constexpr int viewerLineLimit = 400;

// Names and tip lines are code page 437 bytes.
struct Game {
    std::string name;
    std::vector<std::string> tipLines;
    bool operator==(const Game&) const = default;
};

struct Database {
    std::vector<Game> games;
    bool operator==(const Database&) const = default;
};

// A fault stops the work; a warning tells of something the programs will cut.
struct Finding {
    bool fault = true;
    std::string place;
    std::string message;
};

std::string describe(const Finding& finding);
int faultCount(const std::vector<Finding>& findings);

// The browser builds "peli" + N + ".vkt" and keeps ten characters of it, so from game 100 on
// the extension has two letters ("peli123.vk").
std::string tipFileName(int gameNumber);

inline constexpr std::string_view indexFileName = "pelinimi.dat";
inline constexpr std::string_view dataFolderName = "data";

// The byte a name must not hold, or -1: the browser writes names to scratch text files line
// by line, where CR, LF and Ctrl+Z would break the line or end the file.
int forbiddenNameByte(std::string_view name);

// Both expect a database within the limits above (at most 500 games, names of at most 40
// bytes, tip lines of at most 255). Unused bytes are zero, entry 0 and entries after the last
// game are empty.
std::string encodeIndex(const Database& database);
std::string encodeTipFile(const std::vector<std::string>& tipLines);

}  // namespace tools
