// What the Windows layers share: UTF-8 <-> UTF-16, the system's words for an error, the DOS
// failure numbers of Windows errors, and paths that no device name or length limit changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>

namespace console::windows {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's words for GetLastError's code, as UTF-8, without the closing full stop.
std::string errorText(std::uint32_t error);

// The DOS failure number for a failed open, create or delete: most Windows codes are the DOS
// ones (2, 3, 4, 5, 8); a full disk is 101, a drive that is not ready 152.
int dosCodeForError(std::uint32_t error);
// As dosCodeForError, but a fault of the disk itself is 100 on a read and 101 on a write.
int dosCodeForReadError(std::uint32_t error);
int dosCodeForWriteError(std::uint32_t error);
[[noreturn]] void raiseError(int code, std::uint32_t error, std::string_view fileName,
                             const std::source_location& where);

// The \\?\ form of a path made absolute: the system takes every name as it stands, so a
// file called Aux.txt or NUL is a file and never the device. Trailing dots and blanks of
// each name are dropped, as the ordinary form would drop them.
std::wstring extendedPath(const std::filesystem::path& path);

// An environment variable as UTF-8; empty when unset.
std::string environmentValue(std::string_view name);

}  // namespace console::windows
