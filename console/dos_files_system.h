// The system calls under the file layer, one implementation per system (dos_files_posix.cpp,
// dos_files_windows.cpp), chosen by CMake. Paths are the ones locate() found; each call that
// fails raises RunError with the DOS failure number, the DOS name and the caller's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "dos_files.h"

namespace console::detail {

// A descriptor on POSIX, a HANDLE on Windows; both fit, and -1 is "none" on both.
using FileHandle = std::intptr_t;
inline constexpr FileHandle noFile = -1;

// 0 when an entry of any kind exists at the path, 2 when it is missing, else the DOS code.
int entryStatus(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);

// A plain file, opened for reading in binary; 2, 3 or 5 (a directory, a device, a pipe).
FileHandle openForReading(const std::filesystem::path& path, std::string_view dosName, const Place& where);
// Creates a file or empties an existing one, for writing in binary.
FileHandle createForWriting(const std::filesystem::path& path, std::string_view dosName, const Place& where);
// Reads up to `count` bytes; 0 at the end. A disk fault is 100.
std::size_t readSome(FileHandle file, char* into, std::size_t count, std::string_view dosName, const Place& where);
// Writes every byte. A disk fault is 101.
void writeAll(FileHandle file, std::string_view bytes, std::string_view dosName, const Place& where);
// Closes; a failure to write out what was written is raised.
void closeFile(FileHandle file, std::string_view dosName, const Place& where);
void closeQuietly(FileHandle file);
std::uintmax_t fileSize(FileHandle file);
// Modification time in local time, seconds rounded down to even; the DOS epoch when unknown.
DateTime modificationTime(FileHandle file);
void removeFile(const std::filesystem::path& path, std::string_view dosName, const Place& where);
void removeQuietly(const std::filesystem::path& path);

// Replacing a file only when its new text is complete. DOS never overwrites a directory or a
// read-only file, but a rename would replace both: replaceableFile refuses them (and
// anything but a plain file) with 5, and gives the permissions of the file there, nothing
// when there is none.
std::optional<std::uint32_t> replaceableFile(const std::filesystem::path& path, std::string_view dosName,
                                             const Place& where);
// A new file beside `target` under a name that nothing else uses, with those permissions.
FileHandle createTemporaryBeside(const std::filesystem::path& target, std::optional<std::uint32_t> permissions,
                                 std::filesystem::path& created, std::string_view dosName, const Place& where);
// The written bytes are on the disk when it returns.
void syncFile(FileHandle file, std::string_view dosName, const Place& where);
// Renames `temporary` over `target` in one step.
void replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target,
                 std::string_view dosName, const Place& where);

}  // namespace console::detail
