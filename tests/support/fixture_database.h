// Small tips databases made in code for tests: asetus.cfg, data/pelinimi.dat from a list of
// names (with raw overrides for malformed indexes) and tip files from lists of lines.
// Texts are given in UTF-8 and stored in code page 437.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scripted_platform.h"

namespace testing_support {

// The bytes of a game index: one record of 20543 bytes, a 16-bit count and 501 names.
struct GameIndex {
    std::vector<std::string> names{};      // games 1, 2, ... (UTF-8)
    std::string entryZero{};               // name entry 0, shown where a position has no game
    std::optional<int> count{};            // the count field, when it should differ from names.size()
    std::map<int, std::string> rawNames{}; // entry -> code page 437 bytes, as they stand
    std::map<int, int> lengthBytes{};      // entry -> the length byte as it stands (0..255)
    std::optional<std::size_t> fileSize{}; // cut the record short, or pad it past 20543 bytes

    std::string bytes() const;
};

// The bytes of a tip file: one 256-byte record per line.
std::string tipFileBytes(const std::vector<std::string>& lines);

// "peli" + game + ".vkt" cut to ten characters, as the browser names tip files.
std::string tipFileName(int game);

class FixtureDatabase {
public:
    explicit FixtureDatabase(const TempDir& folder) : dir(folder) {}

    // asetus.cfg, each line ended by CR LF.
    void writeSettings(const std::vector<std::string>& lines) const;
    // asetus.cfg exactly as given (UTF-8 passed through unconverted).
    void writeSettingsRaw(std::string_view bytes) const;
    void writeIndex(const GameIndex& index) const;
    void writeIndex(const std::vector<std::string>& names) const { writeIndex(GameIndex{.names = names}); }
    void writeTipFile(int game, const std::vector<std::string>& lines) const;
    // data/<name> with the bytes as given.
    void writeDataFile(std::string_view name, std::string_view bytes) const;

private:
    const TempDir& dir;
};

}  // namespace testing_support
