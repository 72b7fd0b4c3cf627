// The file layer's system calls on Windows: CreateFileW on \\?\ paths (binary, and a name
// such as Aux.txt is a file, never the device), ReadFile, WriteFile, the Windows error codes.
#include <windows.h>

#include <algorithm>

#include "dos_files_system.h"
#include "windows_system.h"

namespace console::detail {

namespace {

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle fileOf(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

// What DOS let every other program do with a file one program had open.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t largestTransfer = std::size_t{1} << 30;

// DOS never overwrites or deletes a read-only file. Windows refuses too, but wine run as
// root does not, so the attribute is looked at here.
void refuseReadOnly(const std::wstring& path, std::string_view dosName, const Place& where) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        windows::raiseError(5, ERROR_ACCESS_DENIED, dosName, where);
}

}  // namespace

int entryStatus(const std::filesystem::path& path) {
    if (GetFileAttributesW(windows::extendedPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
    return windows::dosCodeForError(GetLastError());
}

bool isDirectory(const std::filesystem::path& path) {
    DWORD attributes = GetFileAttributesW(windows::extendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileHandle openForReading(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    HANDLE handle = CreateFileW(windows::extendedPath(path).c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
    }
    // Only a file on a disk holds data that ends; a pipe or a device is refused.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        raiseRunError(5, dosName, "not a regular file", where);
    }
    return fileOf(handle);
}

FileHandle createForWriting(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    std::wstring extended = windows::extendedPath(path);
    refuseReadOnly(extended, dosName, where);
    HANDLE handle =
        CreateFileW(extended.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        raiseRunError(5, dosName, "not a regular file", where);
    }
    return fileOf(handle);
}

std::size_t readSome(FileHandle file, char* into, std::size_t count, std::string_view dosName, const Place& where) {
    DWORD got = 0;
    if (ReadFile(handleOf(file), into, static_cast<DWORD>(std::min(count, largestTransfer)), &got, nullptr))
        return got;
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    windows::raiseError(windows::dosCodeForReadError(error), error, dosName, where);
}

void writeAll(FileHandle file, std::string_view bytes, std::string_view dosName, const Place& where) {
    while (!bytes.empty()) {
        DWORD wrote = 0;
        if (!WriteFile(handleOf(file), bytes.data(), static_cast<DWORD>(std::min(bytes.size(), largestTransfer)),
                       &wrote, nullptr)) {
            DWORD error = GetLastError();
            windows::raiseError(windows::dosCodeForWriteError(error), error, dosName, where);
        }
        bytes.remove_prefix(wrote);
    }
}

void closeFile(FileHandle file, std::string_view dosName, const Place& where) {
    if (!CloseHandle(handleOf(file))) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForWriteError(error), error, dosName, where);
    }
}

void closeQuietly(FileHandle file) {
    if (file != noFile) CloseHandle(handleOf(file));
}

std::uintmax_t fileSize(FileHandle file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(file), &size)) return 0;
    return static_cast<std::uintmax_t>(size.QuadPart);
}

DateTime modificationTime(FileHandle file) {
    FILETIME written{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (file == noFile || !GetFileTime(handleOf(file), nullptr, nullptr, &written) ||
        !FileTimeToSystemTime(&written, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return DateTime{};
    // DOS stores file times in two-second steps.
    return DateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond & ~1, 0};
}

void removeFile(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    std::wstring extended = windows::extendedPath(path);
    refuseReadOnly(extended, dosName, where);
    if (!DeleteFileW(extended.c_str())) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
    }
}

}  // namespace console::detail
