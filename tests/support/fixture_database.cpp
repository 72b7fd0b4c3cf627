/*
 * Builds the bytes of a tips database in memory, then writes them below the test's folder. An
 * index starts as a zeroed full-size record that GameIndex::bytes() fills in layers, so later
 * settings overwrite earlier ones; tip files are fixed-size records placed end to end.
 * FixtureDatabase turns both into files through the TempDir it refers to, which must outlive it.
 */
#include "support/fixture_database.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace {

// The sizes hang together: 2 count bytes and 501 entries of 41 bytes make 20543.
constexpr std::size_t indexSize = 20543;
constexpr std::size_t entrySize = 41;
constexpr std::size_t tipRecordSize = 256;

// Text beyond 40 bytes is cut, and bytes after a shorter name keep what was there. Entry 500
// starts at byte 20502 and fills the record to its end.
void putName(std::string& record, int entry, std::string_view cp437) {
    const std::size_t at = 2 + static_cast<std::size_t>(entry) * entrySize;
    const std::size_t length = std::min<std::size_t>(cp437.size(), entrySize - 1);
    record[at] = static_cast<char>(length);
    std::copy_n(cp437.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace

std::string GameIndex::bytes() const {
    if (names.size() > 500) throw std::invalid_argument("an index holds at most 500 games");
    std::string record(indexSize, '\0');
    const int countField = count.value_or(static_cast<int>(names.size()));
    record[0] = static_cast<char>(countField & 0xFF);
    record[1] = static_cast<char>((countField >> 8) & 0xFF);
    putName(record, 0, cp(entryZero));
    for (std::size_t i = 0; i < names.size(); ++i) putName(record, static_cast<int>(i + 1), cp(names[i]));
    for (const auto& [entry, raw] : rawNames) putName(record, entry, raw);
    // Length bytes come after the names because putName sets them too; the text stays, so a length
    // can disagree with it.
    for (const auto& [entry, length] : lengthBytes)
        record[2 + static_cast<std::size_t>(entry) * entrySize] = static_cast<char>(length);
    if (fileSize) record.resize(*fileSize, '\0');
    return record;
}

std::string tipFileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        std::string record(tipRecordSize, '\0');
        const std::string text = cp(line);
        const std::size_t length = std::min<std::size_t>(text.size(), tipRecordSize - 1);
        record[0] = static_cast<char>(length);
        std::copy_n(text.begin(), length, record.begin() + 1);
        bytes += record;
    }
    return bytes;
}

// "peli100.vkt" has eleven characters and becomes "peli100.vk"; up to game 99 the name fits.
std::string tipFileName(int game) { return ("peli" + std::to_string(game) + ".vkt").substr(0, 10); }

void FixtureDatabase::writeSettings(const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& line : lines) bytes += cp(line) + "\r\n";
    writeSettingsRaw(bytes);
}

void FixtureDatabase::writeSettingsRaw(std::string_view bytes) const { dir.writeFile("asetus.cfg", bytes); }

void FixtureDatabase::writeIndex(const GameIndex& index) const { writeDataFile("pelinimi.dat", index.bytes()); }

void FixtureDatabase::writeTipFile(int game, const std::vector<std::string>& lines) const {
    writeDataFile(tipFileName(game), tipFileBytes(lines));
}

void FixtureDatabase::writeDataFile(std::string_view name, std::string_view bytes) const {
    dir.writeFile("data/" + std::string(name), bytes);
}

}  // namespace testing_support
