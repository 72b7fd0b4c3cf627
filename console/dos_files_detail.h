// What the text and record files share inside the file layer: name lookup, opening for
// reading, raw reads and the failure numbers of read and write errors.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "dos_files.h"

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

// EIO is the disk's own fault: 100 on a read, 101 on a write, as DOS reports them.
int readFailure(int error);
int writeFailure(int error);

// A descriptor for reading; raises 2, 3 or 5 (a directory) with the DOS name.
int openForReading(const std::filesystem::path& root, std::string_view dosName, const Place& where);
std::size_t readSome(int fd, char* into, std::size_t count, std::string_view dosName, const Place& where);
DateTime modificationTime(int fd);
[[noreturn]] void raiseNotOpen(std::string_view dosName, const Place& where);

}  // namespace console::detail
