// File system work of the data tool.
#include "folder_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tools {

namespace fs = std::filesystem;

namespace {

// Folds A to Z only and compares other bytes as they are. The sizes are compared first because
// std::equal would otherwise read past the end of a shorter b.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Takes the reason from errno, so it has to be called before anything else can change that.
[[noreturn]] void fail(const fs::path& path, const std::string& what) {
    throw ToolError(path.string() + ": " + what + ": " + std::strerror(errno));
}

[[noreturn]] void fail(const fs::path& path, const std::error_code& error) {
    throw ToolError(path.string() + ": " + error.message());
}

void writeWhole(const fs::path& path, std::string_view bytes) {
    // A stream need not set errno when it fails; without the reset an older, unrelated error could
    // be reported as the reason.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) fail(path, "cannot create");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only here. The test therefore comes
    // after the close, and it covers the write as well.
    out.close();
    if (!out) fail(path, "cannot write");
}

// The names a data folder holds: the index and tip files ("peli" + digits + ".vkt" or ".vk").
bool isDatabaseFile(std::string_view name) {
    if (sameIgnoringCase(name, indexFileName)) return true;
    // The shortest tip file name is "peli1.vk", eight characters.
    if (name.size() < 8 || !sameIgnoringCase(name.substr(0, 4), "peli")) return false;
    std::size_t dot = name.find('.');
    // A dot at position 4 means that no digits follow "peli".
    if (dot == std::string_view::npos || dot == 4) return false;
    if (!std::all_of(name.begin() + 4, name.begin() + static_cast<std::ptrdiff_t>(dot), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::string_view extension = name.substr(dot + 1);
    return sameIgnoringCase(extension, "vkt") || sameIgnoringCase(extension, "vk");
}

// Swaps two folders in one step, so the place always holds one whole database; false where
// the system or the file system cannot (the caller then renames twice).
bool exchange(const fs::path& a, const fs::path& b) {
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
    // These two codes mean that the kernel or the file system does not offer the exchange, and the
    // caller can fall back on renames. Any other error would hit those too, so it is raised.
    if (errno != ENOSYS && errno != EINVAL) fail(b, "cannot put the new folder in place");
#else
    (void)a;
    (void)b;
#endif
    return false;
}

// The name stays in the target's own parent folder so that the later rename does not cross file
// systems. For "data" and process 42 it is ".data.new-42"; the process id keeps two runs at the
// same time apart.
fs::path uniqueBeside(const fs::path& target, std::string_view purpose) {
    return target.parent_path() /
           ("." + target.filename().string() + "." + std::string(purpose) + "-" + std::to_string(getpid()));
}

// A folder that is not there is a wrong command line or a failing disk, not a fault of a
// database, so it raises rather than being reported as one.
void requireFolder(const fs::path& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    // Tested before the error code, which may be set for a missing path too and would give the
    // less clear message.
    if (status.type() == fs::file_type::not_found) throw ToolError(path.string() + ": no such folder");
    if (error) fail(path, error);
    if (status.type() != fs::file_type::directory) throw ToolError(path.string() + ": is a file, not a folder");
}

}  // namespace

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        // A false answer with an error, such as a denied permission, does not prove that the file
        // is missing, so it must not become nullopt.
        if (error && error != std::errc::no_such_file_or_directory) fail(path, error);
        return std::nullopt;
    }
    if (fs::is_directory(path, error)) throw ToolError(path.string() + ": is a folder, not a file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open");
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail(path, "cannot read");
    return bytes;
}

// If several entries differ only in case and none is spelled exactly, the first in directory order
// wins. A folder that cannot be listed also ends in dir / name, and the caller meets the error
// when it uses that path.
fs::path findEntry(const fs::path& dir, std::string_view name) {
    std::error_code error;
    if (fs::exists(dir / name, error)) return dir / name;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (sameIgnoringCase(it->path().filename().string(), name)) return it->path();
    return dir / name;
}

// Absent files are not errors here: they come back without bytes for checkDatabase to report. Only
// missing folders and failing reads raise ToolError.
DatabaseFiles readDatabaseFiles(const fs::path& folder) {
    requireFolder(folder);
    fs::path data = findEntry(folder, dataFolderName);
    requireFolder(data);
    DatabaseFiles files;
    fs::path indexPath = findEntry(data, indexFileName);
    files.index = {indexPath.string(), readFile(indexPath)};
    auto count = files.index.bytes ? indexGameCount(*files.index.bytes) : std::nullopt;
    // Limits the search when the count is damaged: 600 looks for 500 tip files, a negative or
    // missing count for none.
    int games = count ? std::clamp(*count, 0, maxGames) : 0;
    for (int g = 1; g <= games; ++g) {
        fs::path tipPath = findEntry(data, tipFileName(g));
        files.tipFiles.push_back({tipPath.string(), readFile(tipPath)});
    }
    return files;
}

// Readers of path see either the old content or the new, as the rename happens only after the
// whole file is written. On any failure the temporary file is removed and the old file stays.
void replaceFile(const fs::path& path, std::string_view bytes) {
    fs::path temporary = uniqueBeside(path, "new");
    try {
        writeWhole(temporary, bytes);
        fs::rename(temporary, path);
    } catch (const fs::filesystem_error& e) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw ToolError(path.string() + ": " + e.code().message());
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

void replaceDataFolder(const fs::path& folder, const std::vector<NamedFile>& files) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) fail(folder, error);
    fs::path target = findEntry(folder, dataFolderName);
    bool replacing = fs::exists(target);
    if (replacing) {
        if (!fs::is_directory(target)) throw ToolError(target.string() + ": is a file, not a folder");
        // The folder is looked through before anything is written, so a refusal here leaves the
        // disk as it was. Subfolders are refused as well, since they are not regular files.
        for (fs::directory_iterator it(target, error), end; !error && it != end; it.increment(error))
            if (!it->is_regular_file() || !isDatabaseFile(it->path().filename().string()))
                throw ToolError(target.string() + ": holds " + it->path().filename().string() +
                                ", which is no database file; not replacing the folder");
        if (error) fail(target, error);
    }
    fs::path fresh = uniqueBeside(target, "new");
    fs::path old = uniqueBeside(target, "old");
    // Tells the handler below that the old folder has been renamed away and may have to go back.
    bool moved = false;
    try {
        // An earlier process with the same id may have left a folder of this name; its files must
        // not mix with the new ones.
        fs::remove_all(fresh);
        fs::create_directory(fresh);
        for (const auto& [name, bytes] : files) writeWhole(fresh / name, bytes);
        if (replacing && exchange(fresh, target)) {
            fs::remove_all(fresh, error);  // the old database
            return;
        }
        // Without an exchange the old folder steps aside first: a kill between the two
        // renames leaves it hidden beside the place.
        if (replacing) {
            fs::rename(target, old);
            moved = true;
        }
        fs::rename(fresh, target);
    } catch (const std::exception& e) {
        std::error_code ignored;
        // If the second rename failed, the place is empty and the old database returns to it. If
        // something stands there, it is left alone.
        if (moved && !fs::exists(target, ignored)) fs::rename(old, target, ignored);
        fs::remove_all(fresh, ignored);
        // File system errors become ToolError with the target's path, as the temporary name would
        // mean little to the user; other exceptions pass on unchanged.
        if (auto* system = dynamic_cast<const fs::filesystem_error*>(&e)) fail(target, system->code());
        throw;
    }
    // The new database is in place by now, so failing to delete the old one is not treated as a
    // failure.
    if (moved) fs::remove_all(old, error);
}

}  // namespace tools
