// The file layer's system calls on Windows: CreateFileW on \\?\ paths (binary, and a name
// such as Aux.txt is a file, never the device), ReadFile, WriteFile, the Windows error codes.
#include <windows.h>

#include <algorithm>
#include <string>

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
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // look read-only. Instead it passes: createForWriting creates it, and removeFile lets
    // DeleteFileW report it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        windows::raiseError(5, ERROR_ACCESS_DENIED, dosName, where);
}

// CreateFileW for a file on a disk: only such a file holds data that ends, so a pipe or a
// device is refused.
FileHandle openDiskFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                        std::string_view dosName, const Place& where) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory is not opened: the call fails with
    // ERROR_ACCESS_DENIED and takes the branch below.
    HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        // The caller does not own the handle yet, so raising without this close would leak it.
        CloseHandle(handle);
        raiseRunError(5, dosName, "not a regular file", where);
    }
    return fileOf(handle);
}

}  // namespace

int entryStatus(const std::filesystem::path& path) {
    if (GetFileAttributesW(windows::extendedPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
    return windows::dosCodeForError(GetLastError());
}

bool isDirectory(const std::filesystem::path& path) {
    DWORD attributes = GetFileAttributesW(windows::extendedPath(path).c_str());
    // A failed query has the directory bit set too, so it is ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileHandle openForReading(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    return openDiskFile(windows::extendedPath(path), GENERIC_READ, shareAll, OPEN_EXISTING, dosName, where);
}

FileHandle createForWriting(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    std::wstring extended = windows::extendedPath(path);
    // This must come before the open, because CREATE_ALWAYS empties an existing file as it opens
    // it.
    refuseReadOnly(extended, dosName, where);
    // Unlike openForReading, this shares only reading: a second writer, a delete or a rename fails
    // while the handle is open.
    return openDiskFile(extended, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, dosName, where);
}

std::size_t readSome(FileHandle file, char* into, std::size_t count, std::string_view dosName, const Place& where) {
    DWORD got = 0;
    // A request for 3 GiB returns at most 1 GiB, so a short count does not mean the end of the
    // file.
    if (ReadFile(handleOf(file), into, static_cast<DWORD>(std::min(count, largestTransfer)), &got, nullptr))
        return got;
    DWORD error = GetLastError();
    // Reading at the end normally succeeds with 0 bytes; these codes report an end as a failure
    // and become the same 0.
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
        // Dropping only what was written lets a partial write go on from the right byte. 2.5 GiB
        // takes at least three calls: 1, 1 and 0.5 GiB.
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
    // noFile is accepted, so cleanup may pass a handle that was never opened.
    if (file != noFile) CloseHandle(handleOf(file));
}

std::uintmax_t fileSize(FileHandle file) {
    LARGE_INTEGER size{};
    // A failed query gives 0, which the caller cannot tell from an empty file.
    if (!GetFileSizeEx(handleOf(file), &size)) return 0;
    return static_cast<std::uintmax_t>(size.QuadPart);
}

DateTime modificationTime(FileHandle file) {
    FILETIME written{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    // The conversion goes through UTC because SystemTimeToTzSpecificLocalTime applies the daylight
    // saving that held on the file's own date, where FileTimeToLocalFileTime would apply today's.
    // Any failing step gives the default DateTime.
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

void removeQuietly(const std::filesystem::path& path) { DeleteFileW(windows::extendedPath(path).c_str()); }

std::optional<std::uint32_t> replaceableFile(const std::filesystem::path& path, std::string_view dosName,
                                             const Place& where) {
    std::wstring extended = windows::extendedPath(path);
    DWORD attributes = GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        // Only a missing file counts as nothing to replace. A missing directory is
        // ERROR_PATH_NOT_FOUND and is raised here, before any temporary file is made.
        if (error != ERROR_FILE_NOT_FOUND) windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
        return std::nullopt;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) raiseRunError(5, dosName, "is a directory", where);
    // These are the attributes of a symbolic link itself, not of its target, so a link is refused
    // rather than replaced by the rename.
    if (attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
        raiseRunError(5, dosName, "not a regular file", where);
    refuseReadOnly(extended, dosName, where);
    return attributes;
}

// The new text takes the place of the old file with that file's attributes (hidden,
// archive), which MoveFileEx does not carry over.
FileHandle createTemporaryBeside(const std::filesystem::path& target, std::optional<std::uint32_t> attributes,
                                 std::filesystem::path& created, std::string_view dosName, const Place& where) {
    // A hidden, compressed file passes on only the hidden bit. An old file with none of the three
    // bits gives 0, which becomes FILE_ATTRIBUTE_NORMAL below.
    DWORD keep = attributes ? *attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM)
                            : FILE_ATTRIBUTE_ARCHIVE;
    // This starting value lets the loop begin; afterwards only a name already taken leads to
    // another try, and any other error ends it.
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        // For DOOM.TXT in process 1234 the first name is .DOOM.TXT.1234-0.tmp. It is in the
        // target's directory, so the later rename stays on one volume.
        std::filesystem::path candidate =
            target.parent_path() / (L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) +
                                    L"-" + std::to_wstring(attempt) + L".tmp");
        // CREATE_NEW tests for the name and creates the file in one step, so two programs cannot
        // both get it.
        HANDLE handle = CreateFileW(windows::extendedPath(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, keep ? keep : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            created = std::move(candidate);
            return fileOf(handle);
        }
        error = GetLastError();
    }
    windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
}

void syncFile(FileHandle file, std::string_view dosName, const Place& where) {
    // This has to run before closeFile and replaceFile; otherwise the rename could put a name on
    // data that is not yet on the disk.
    if (!FlushFileBuffers(handleOf(file))) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForWriteError(error), error, dosName, where);
    }
}

// The replaced file keeps its name as the disk spells it (DOOM.TXT saved as Doom.txt): the
// rename would spell it as the program does.
void replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target,
                 std::string_view dosName, const Place& where) {
    std::wstring destination = windows::extendedPath(target);
    WIN32_FIND_DATAW found{};
    // When the target does not exist the search fails, and the program's own spelling is kept.
    if (HANDLE search = FindFirstFileW(destination.c_str(), &found); search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        destination = windows::extendedPath(target.parent_path() / found.cFileName);
    }
    // The temporary file's handle must be closed by now, since it was opened without
    // FILE_SHARE_DELETE and would block the rename. Without MOVEFILE_COPY_ALLOWED a move to
    // another volume fails instead of becoming a copy. After a failure the temporary file is still
    // there for the caller to remove.
    if (!MoveFileExW(windows::extendedPath(temporary).c_str(), destination.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        windows::raiseError(windows::dosCodeForError(error), error, dosName, where);
    }
}

}  // namespace console::detail
