// Encoding of the game index and the tip files.
#include "database.h"

#include <algorithm>
#include <cstdint>

namespace tools {

std::string describe(const Finding& finding) {
    return finding.place + (finding.fault ? ": fault: " : ": warning: ") + finding.message;
}

int faultCount(const std::vector<Finding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.fault; }));
}

// Up to game 99 the cut changes nothing: "peli99.vkt" is exactly ten characters long.
std::string tipFileName(int gameNumber) {
    return ("peli" + std::to_string(gameNumber) + ".vkt").substr(0, 10);
}

int forbiddenNameByte(std::string_view name) {
    for (char c : name)
        if (c == '\r' || c == '\n' || c == '\x1A') return static_cast<unsigned char>(c);
    return -1;
}

// Writes one length byte and the text after it; the rest of the slot keeps the zeros the caller
// filled it with. The text must fit its slot: the length byte holds 255 at most, and the copy does
// not stop where the next slot begins.
static void putShortString(std::string& out, std::size_t offset, std::string_view text) {
    out[offset] = static_cast<char>(static_cast<std::uint8_t>(text.size()));
    std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

std::string encodeIndex(const Database& database) {
    std::string out(indexSize, '\0');
    // The count is stored low byte first: 300 games (0x012C) give the bytes 0x2C, 0x01.
    auto count = static_cast<std::uint16_t>(database.games.size());
    out[0] = static_cast<char>(count & 0xFF);
    out[1] = static_cast<char>(count >> 8);
    // Counting from 1 leaves entry 0 zero, so the first game's name starts at byte 2 + 41 = 43.
    for (std::size_t g = 1; g <= database.games.size(); ++g)
        putShortString(out, 2 + g * nameEntrySize, database.games[g - 1].name);
    return out;
}

std::string encodeTipFile(const std::vector<std::string>& tipLines) {
    std::string out(tipLines.size() * tipRecordSize, '\0');
    for (std::size_t i = 0; i < tipLines.size(); ++i) putShortString(out, i * tipRecordSize, tipLines[i]);
    return out;
}

}  // namespace tools
