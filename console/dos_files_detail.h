// What the text and record files share inside the file layer: name lookup, opening for
// reading, raw reads and the failure numbers of read and write errors.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "dos_files.h"
#include "dos_files_system.h"

namespace console::detail {

inline constexpr std::size_t chunkSize = 64 * 1024;

// The path a DOS name stands for, or the failure an operation on it gets at once:
// 2 when it names no file, 3 when a directory on the way is missing or the name climbs
// out of the working directory (the path is then empty).
struct Location {
    std::filesystem::path path;
    int failure = 0;
    std::string_view reason;
};
Location locate(const std::filesystem::path& root, std::string_view dosName);

// Paths from UTF-8 and back, the same on every system (a std::string path is the system's
// own encoding, not UTF-8, on Windows).
std::filesystem::path utf8Path(std::string_view utf8);
std::string utf8Of(const std::filesystem::path& path);

// The file a DOS name stands for, opened for reading; raises 2, 3 or 5 (a directory).
FileHandle openNamedForReading(const std::filesystem::path& root, std::string_view dosName, const Place& where);
[[noreturn]] void raiseNotOpen(std::string_view dosName, const Place& where);

}  // namespace console::detail
