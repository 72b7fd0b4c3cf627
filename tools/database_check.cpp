// The checks of a database: index size and count, name lengths and bytes, empty entries
// after the last game, tip file sizes and the viewer's limits.
#include "database_check.h"

#include <algorithm>
#include <cstdint>

namespace tools {

namespace {

// Goes through an unsigned type because char may be signed: a length byte of 200 would otherwise
// read as -56.
std::uint8_t byteAt(std::string_view bytes, std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); }

std::string atByte(const std::string& path, std::size_t offset) { return path + ": byte " + std::to_string(offset); }

// Records are reported from 1 but bytes from 0, so record index 2 reads "record 3 (byte 512)".
std::string atRecord(const std::string& path, std::size_t record) {
    return path + ": record " + std::to_string(record + 1) + " (byte " + std::to_string(record * tipRecordSize) + ")";
}

// Entry 0 starts at byte 2, right after the count, and entry 1 at 43. Entry 500 starts at 20502
// and ends at 20543, which is indexSize.
std::size_t entryOffset(int entry) { return 2 + static_cast<std::size_t>(entry) * nameEntrySize; }

// Adds findings and carries on where it can, so one run reports the size, the count and the names
// together. A short index is a fault, a long one only a warning.
void checkIndex(const std::string& path, std::string_view index, std::vector<Finding>& found) {
    if (index.size() < indexSize)
        found.push_back({true, atByte(path, index.size()),
                         "the index is " + std::to_string(index.size()) + " bytes long, shorter than 20543"});
    else if (index.size() > indexSize)
        found.push_back({false, atByte(path, indexSize), "bytes after the first 20543 are never read"});
    // There is no count only when the index is under two bytes long, and the size test above has
    // reported that already.
    auto count = indexGameCount(index);
    if (!count) return;
    bool countValid = *count >= 0 && *count <= maxGames;
    if (!countValid)
        found.push_back({true, atByte(path, 0), "the game count " + std::to_string(*count) + " lies outside 0 to 500"});
    // A count out of range is brought to the nearest limit so that the name checks below can still
    // run: 600 becomes 500, -1 becomes 0.
    int games = std::clamp(*count, 0, maxGames);
    // Only entries that lie whole inside the file are read. An index of 100 bytes gets entries 0
    // and 1 checked; entry 2 would end at byte 125.
    for (int entry = 0; entry <= maxGames && entryOffset(entry) + nameEntrySize <= index.size(); ++entry) {
        std::size_t offset = entryOffset(entry);
        int length = byteAt(index, offset);
        std::string what = "name entry " + std::to_string(entry);
        if (length > nameCapacity) {
            found.push_back({true, atByte(path, offset), what + " is " + std::to_string(length) + " long, more than 40"});
            // Text of such a length would run into the next entry, so the other checks would look
            // at bytes that are not this name.
            continue;
        }
        std::string_view name = index.substr(offset + 1, static_cast<std::size_t>(length));
        if (entry == 0 && length > 0)
            found.push_back({false, atByte(path, offset),
                             "name entry 0 is not empty: the browser shows it on rows without a game, "
                             "and the data tool writes it empty"});
        else if (countValid && entry > games && length > 0)
            found.push_back({true, atByte(path, offset),
                             what + " lies after the last game but is not empty: the alphabetical order would list it"});
        // Looks only at the names of games, not at entry 0 or the unused entries. Passing one byte
        // at a time gives each forbidden byte its own finding with its exact offset, not just the
        // first.
        for (std::size_t i = 0; entry >= 1 && entry <= games && i < name.size(); ++i)
            if (forbiddenNameByte(name.substr(i, 1)) >= 0)
                found.push_back({true, atByte(path, offset + 1 + i),
                                 what + " holds the byte " + std::to_string(byteAt(name, i)) +
                                     " (CR, LF or Ctrl+Z), which a name cannot hold"});
    }
}

void checkTipFile(int game, const DataFile& file, std::vector<Finding>& found) {
    std::string what = "game " + std::to_string(game);
    if (!file.bytes) {
        found.push_back({true, file.path, "the tip file of " + what + " is missing"});
        return;
    }
    const std::string& bytes = *file.bytes;
    if (bytes.empty()) {
        found.push_back({true, file.path, "the tip file of " + what + " is empty; the browser needs at least one record"});
        return;
    }
    // Whole records only. A file of 600 bytes has 2 records, and the fault below points at byte
    // 512 and names the 88 bytes left over.
    std::size_t records = bytes.size() / tipRecordSize;
    if (bytes.size() % tipRecordSize != 0)
        found.push_back({true, atByte(file.path, records * tipRecordSize),
                         "the size " + std::to_string(bytes.size()) +
                             " is no multiple of 256; the browser fails on the last " +
                             std::to_string(bytes.size() % tipRecordSize) + " bytes"});
    // Record index 400 is reported as record 401, the first one the viewer leaves out.
    if (records > viewerLineLimit)
        found.push_back({false, atRecord(file.path, viewerLineLimit),
                         std::to_string(records) + " tip lines; the viewer shows the first 400"});
    for (std::size_t r = 0; r < records; ++r) {
        // One byte cannot hold more than 255, so the text always fits its record and only the
        // viewer's width is left to test.
        int length = byteAt(bytes, r * tipRecordSize);
        if (length > viewerLineWidth)
            found.push_back({false, atRecord(file.path, r),
                             "a tip line of " + std::to_string(length) + " characters; the viewer shows the first 78"});
    }
}

void noZeroBytes(std::string_view text, const std::string& place, std::vector<Finding>& found) {
    if (text.find('\0') != std::string_view::npos)
        found.push_back({true, place, "holds the byte 0, which a source cannot spell"});
}

}  // namespace

std::optional<int> indexGameCount(std::string_view index) {
    if (index.size() < 2) return std::nullopt;
    // The field is a signed 16-bit number with the low byte first: the bytes 0xFF 0xFF give -1,
    // which checkIndex then reports as out of range.
    return static_cast<std::int16_t>(byteAt(index, 0) | byteAt(index, 1) << 8);
}

// Without an index there is no list of tip files to go by, so the check ends there. Otherwise
// tipFiles[g] belongs to game g + 1, and all findings stand in file order, the index first.
std::vector<Finding> checkDatabase(const DatabaseFiles& files) {
    std::vector<Finding> found;
    if (!files.index.bytes) {
        found.push_back({true, files.index.path, "the game index is missing"});
        return found;
    }
    checkIndex(files.index.path, *files.index.bytes, found);
    for (std::size_t g = 0; g < files.tipFiles.size(); ++g) checkTipFile(static_cast<int>(g + 1), files.tipFiles[g], found);
    return found;
}

// The index and each tip file must hold bytes, and checkDatabase must have found no fault: offsets
// and lengths are used here without another test. The number of games comes from tipFiles, not
// from the count field. Text with a zero byte is still decoded, so the caller has to look at
// findings before using the result.
Database decodeDatabase(const DatabaseFiles& files, std::vector<Finding>& findings) {
    Database database;
    // The views only point into files; names and tip lines are copied into strings, so the
    // database does not depend on files afterwards.
    std::string_view index = *files.index.bytes;
    for (std::size_t g = 0; g < files.tipFiles.size(); ++g) {
        std::size_t offset = entryOffset(static_cast<int>(g + 1));
        Game game{std::string(index.substr(offset + 1, byteAt(index, offset))), {}};
        noZeroBytes(game.name, atByte(files.index.path, offset), findings);
        const DataFile& tips = files.tipFiles[g];
        std::string_view bytes = *tips.bytes;
        for (std::size_t r = 0; r < bytes.size() / tipRecordSize; ++r) {
            std::size_t at = r * tipRecordSize;
            game.tipLines.emplace_back(bytes.substr(at + 1, byteAt(bytes, at)));
            noZeroBytes(game.tipLines.back(), atRecord(tips.path, r), findings);
        }
        database.games.push_back(std::move(game));
    }
    return database;
}

}  // namespace tools
