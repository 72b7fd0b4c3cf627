// UTF-16 conversions, error words and codes, and extended paths for the Windows layers.
#include "windows_system.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "run_error.h"

namespace console::windows {

namespace {
// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD errorDiskQuotaExceeded = 1295;
}  // namespace

std::wstring widen(std::string_view utf8) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // The first call, without a buffer, only measures. As the input length is passed explicitly,
    // no terminating null is counted or written.
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    // Measures first and converts second, as widen does; the result is in bytes, which can
    // outnumber the UTF-16 units.
    int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string errorText(std::uint32_t error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone,
    // as there are no arguments to fill them.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied", which fits inside a longer message.
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' ||
                              words.back() == L'.'))
        words.pop_back();
    if (words.empty()) return "system error " + std::to_string(error);
    return narrow(words);
}

int dosCodeForError(std::uint32_t error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
        return 4;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return 8;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case errorDiskQuotaExceeded:
        return 101;
    case ERROR_NOT_READY:
        return 152;
    default:
        // Access denied, sharing and lock violations, write protection, and the rest.
        return 5;
    }
}

namespace {

// Picks out the errors that dosCodeForError would lump into its default 5, so that the read and
// write variants can report them as 100 or 101.
bool diskFault(std::uint32_t error) {
    switch (error) {
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return true;
    default:
        return false;
    }
}

bool dropsAtNameEnd(wchar_t c) { return c == L'.' || c == L' '; }

}  // namespace

// For example ERROR_CRC gives 100 here and 101 on a write, while ERROR_NOT_READY gives 152 from
// both.
int dosCodeForReadError(std::uint32_t error) { return diskFault(error) ? 100 : dosCodeForError(error); }
int dosCodeForWriteError(std::uint32_t error) { return diskFault(error) ? 101 : dosCodeForError(error); }

void raiseError(int code, std::uint32_t error, std::string_view fileName, const std::source_location& where) {
    raiseRunError(code, fileName, errorText(error), where);
}

std::wstring extendedPath(const std::filesystem::path& path) {
    std::wstring full = path.wstring();
    for (wchar_t& c : full)
        if (c == L'/') c = L'\\';
    // A path already in the extended or device form is returned without cleaning its names.
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    bool unc = full.starts_with(L"\\\\");
    bool drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\';
    // Relative paths, and half-absolute ones such as "C:name" or "\name", need the current
    // directory or drive to complete them.
    if (!unc && !drive) {
        std::error_code ignored;
        full = std::filesystem::absolute(path, ignored).wstring();
        for (wchar_t& c : full)
            if (c == L'/') c = L'\\';
        unc = full.starts_with(L"\\\\");
    }
    // The root stays as it is: "C:" or "\\server\share"; the names after it are cleaned.
    std::size_t rootEnd = unc ? full.find(L'\\', full.find(L'\\', 2) + 1) : 2;
    if (rootEnd == std::wstring::npos) rootEnd = full.size();
    // For a share the two leading backslashes are left out, because the UNC prefix added below
    // replaces them: \\server\share\a gives the root server\share.
    std::wstring root = full.substr(unc ? 2 : 0, rootEnd - (unc ? 2 : 0));
    std::vector<std::wstring> names;
    for (std::size_t start = rootEnd + 1; start <= full.size();) {
        std::size_t stop = std::min(full.find(L'\\', start), full.size());
        std::wstring name = full.substr(start, stop - start);
        start = stop + 1;
        // Must come before the trimming, which would strip ".." to nothing and lose the step up.
        // At the root there is nothing to remove, so it has no effect.
        if (name == L"..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        while (!name.empty() && dropsAtNameEnd(name.back())) name.pop_back();
        // Doubled backslashes and "." also end up empty here and vanish. C:\a\.\b..\..\c. collects
        // a, then b, drops b at the "..", adds c, and so gives \\?\C:\a\c.
        if (!name.empty()) names.push_back(std::move(name));
    }
    std::wstring extended = unc ? L"\\\\?\\UNC\\" + root : L"\\\\?\\" + root;
    for (const auto& name : names) extended += L"\\" + name;
    if (names.empty()) extended += L'\\';
    return extended;
}

std::string environmentValue(std::string_view name) {
    std::wstring wideName = widen(name);
    // The measuring call counts the terminating null and the second call does not, so for the
    // value "AB" length goes from 3 to 2 and the resize cuts the null off.
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    length = GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
    value.resize(length);
    return narrow(value);
}

}  // namespace console::windows
