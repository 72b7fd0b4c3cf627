// Checking a tips database as the browser will read it, and decoding a sound one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace tools {

struct DataFile {
    std::string path;                  // as reported in findings
    std::optional<std::string> bytes;  // nullopt when the file is missing
};

// The index and the tip files of games 1 .. the index's count (at most 500).
struct DatabaseFiles {
    DataFile index;
    std::vector<DataFile> tipFiles;
};

// The count field of an index, or nullopt when the index is too short to hold one.
std::optional<int> indexGameCount(std::string_view index);

// Every fault that would make the browser fail or show wrong names, and a warning for each
// part that it will cut. Places are "path: byte N" or "path: record R (byte N)".
std::vector<Finding> checkDatabase(const DatabaseFiles& files);

// The database of files that checkDatabase passed. A byte that the source cannot spell
// (code 0 inside a name or tip line) is added to findings as a fault.
Database decodeDatabase(const DatabaseFiles& files, std::vector<Finding>& findings);

}  // namespace tools
