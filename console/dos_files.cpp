// DOS names resolved in the working directory ignoring letter case, and the record files of
// the databases; both raise the DOS failure numbers of the system's errors.
#include "dos_files.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "code_page.h"
#include "dos_files_detail.h"
#include "dos_files_system.h"

namespace console {

namespace fs = std::filesystem;

namespace detail {

namespace {

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldCase(x) == foldCase(y);
           });
}

// The entry of `dir` that `name` stands for: the exact spelling when it exists, else the
// first (in byte order, so always the same one) that differs only in ASCII letter case.
std::optional<std::string> matchEntry(const fs::path& dir, const std::string& name) {
    std::error_code error;
    auto type = fs::symlink_status(dir / utf8Path(name), error).type();
    if (!error && type != fs::file_type::not_found && type != fs::file_type::none) return name;
    std::optional<std::string> found;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string entry = utf8Of(it->path().filename());
        if (sameIgnoringCase(entry, name) && (!found || entry < *found)) found = std::move(entry);
    }
    return found;
}

}  // namespace

// Leading separators, drive-less absolute names included, count from the working directory,
// and ".." climbs within it. A name that would climb out of it gets failure 3, as DOS gives
// for ".." in a drive's root: the names come from data a user types, and no such name may
// reach a file outside the working directory.
Location locate(const fs::path& root, std::string_view dosName) {
    if (dosName.find('\0') != std::string_view::npos) return {{}, 2, "the name holds a NUL byte"};
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= dosName.size();) {
        std::size_t stop = std::min(dosName.find_first_of("\\/", start), dosName.size());
        std::string_view part = dosName.substr(start, stop - start);
        start = stop + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return {{}, 3, "the name leads out of the working directory"};
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return {{}, 2, "the name names no file"};

    fs::path path = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = cp437ToUtf8(parts[i]);
        auto entry = matchEntry(path, name);
        if (!entry && i + 1 < parts.size()) {
            for (; i < parts.size(); ++i) path /= utf8Path(cp437ToUtf8(parts[i]));
            return {path, 3, "a directory on the way is missing"};
        }
        path /= utf8Path(entry.value_or(name));
    }
    return {path, 0, {}};
}

fs::path utf8Path(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Of(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

FileHandle openNamedForReading(const fs::path& root, std::string_view dosName, const Place& where) {
    Location location = locate(root, dosName);
    if (location.failure != 0) raiseRunError(location.failure, dosName, location.reason, where);
    return openForReading(location.path, dosName, where);
}

void raiseNotOpen(std::string_view dosName, const Place& where) {
    raiseRunError(103, dosName, "the file is not open", where);
}

}  // namespace detail

FileSystem::FileSystem(fs::path workingDirectory) : root(std::move(workingDirectory)) {}

int FileSystem::existenceTest(std::string_view dosName) const {
    // A working directory that is gone (removed while the program ran in it) is no missing
    // file but a broken environment.
    if (!detail::isDirectory(root)) return 10;
    detail::Location location = detail::locate(root, dosName);
    if (location.failure != 0) return location.failure;
    return detail::entryStatus(location.path);
}

fs::path FileSystem::resolve(std::string_view dosName) const {
    return detail::locate(root, dosName).path;
}

void FileSystem::deleteFile(std::string_view dosName, Place where) const {
    detail::Location location = detail::locate(root, dosName);
    if (location.failure != 0) raiseRunError(location.failure, dosName, location.reason, where);
    detail::removeFile(location.path, dosName, where);
}

struct RecordFile::State {
    detail::FileHandle fd = detail::noFile;
    std::string name;
    std::size_t recordSize = 0;
    std::uintmax_t size = 0;
    std::uintmax_t position = 0;
    std::string buffer;  // bytes read ahead; buffer[next] is the byte at `position`
    std::size_t next = 0;
};

RecordFile::RecordFile() : state(std::make_unique<State>()) {}

RecordFile::~RecordFile() { detail::closeQuietly(state->fd); }

// Opened for reading only: the programs never write a record file, and a database on a
// read-only medium or without write permission must still work.
void RecordFile::open(const FileSystem& files, std::string_view dosName, std::size_t recordSize, Place where) {
    if (recordSize == 0) throw std::invalid_argument("a record file needs a record size");
    detail::closeQuietly(state->fd);
    *state = State{};
    state->name = dosName;
    state->fd = detail::openNamedForReading(files.workingDirectory(), dosName, where);
    state->recordSize = recordSize;
    state->size = detail::fileSize(state->fd);
}

void RecordFile::read(std::span<char> record, Place where) {
    State& s = *state;
    if (s.fd == detail::noFile) detail::raiseNotOpen(s.name, where);
    if (record.size() < s.recordSize) throw std::invalid_argument("record buffer smaller than the record size");
    while (s.buffer.size() - s.next < s.recordSize) {
        s.buffer.erase(0, s.next);
        s.next = 0;
        std::size_t have = s.buffer.size();
        std::size_t want = std::max(detail::chunkSize, s.recordSize);
        s.buffer.resize(have + want);
        std::size_t got = detail::readSome(s.fd, s.buffer.data() + have, want, s.name, where);
        s.buffer.resize(have + got);
        if (got == 0) raiseRunError(100, s.name, "the file ends inside a record", where);
    }
    std::memcpy(record.data(), s.buffer.data() + s.next, s.recordSize);
    s.next += s.recordSize;
    s.position += s.recordSize;
}

bool RecordFile::endOfFile() const { return state->position >= state->size; }

DateTime RecordFile::timeStamp() const { return detail::modificationTime(state->fd); }

void RecordFile::close(Place where) {
    if (state->fd == detail::noFile) detail::raiseNotOpen(state->name, where);
    detail::closeFile(std::exchange(state->fd, detail::noFile), state->name, where);
}

}  // namespace console
