// DOS names resolved in the working directory ignoring letter case, and the record files of
// the databases; both raise the DOS failure numbers of the system's errors.
#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "code_page.h"
#include "dos_files_detail.h"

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
    auto type = fs::symlink_status(dir / name, error).type();
    if (!error && type != fs::file_type::not_found && type != fs::file_type::none) return name;
    std::optional<std::string> found;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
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
            for (; i < parts.size(); ++i) path /= cp437ToUtf8(parts[i]);
            return {path, 3, "a directory on the way is missing"};
        }
        path /= entry.value_or(name);
    }
    return {path, 0, {}};
}

int readFailure(int error) { return error == EIO ? 100 : dosCodeForErrno(error); }
int writeFailure(int error) { return error == EIO ? 101 : dosCodeForErrno(error); }

int openForReading(const fs::path& root, std::string_view dosName, const Place& where) {
    Location location = locate(root, dosName);
    if (location.failure != 0) raiseRunError(location.failure, dosName, location.reason, where);
    int fd;
    // Without O_NONBLOCK a named pipe would hang the open until a writer came.
    do fd = ::open(location.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) raiseSystemError(errno, dosName, where);
    struct stat info {};
    // Linux opens directories, pipes and devices for reading; only a plain file holds data
    // that ends, so the rest are refused with "access denied", as DOS refuses a directory.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        raiseRunError(5, dosName, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file", where);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Reads up to `count` bytes, retried when a signal interrupts; raises on failure.
std::size_t readSome(int fd, char* into, std::size_t count, std::string_view dosName, const Place& where) {
    for (;;) {
        ssize_t got = ::read(fd, into, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) raiseRunError(readFailure(errno), dosName, std::strerror(errno), where);
    }
}

DateTime modificationTime(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return DateTime{};
    std::time_t seconds = info.st_mtime;
    std::tm local{};
    localtime_r(&seconds, &local);
    // DOS stores file times in two-second steps.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec & ~1, 0};
}

void raiseNotOpen(std::string_view dosName, const Place& where) {
    raiseRunError(103, dosName, "the file is not open", where);
}

}  // namespace detail

FileSystem::FileSystem(fs::path workingDirectory) : root(std::move(workingDirectory)) {}

int FileSystem::existenceTest(std::string_view dosName) const {
    // A working directory that is gone (removed while the program ran in it) is no missing
    // file but a broken environment.
    struct stat rootInfo {};
    if (::stat(root.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode)) return 10;
    detail::Location location = detail::locate(root, dosName);
    if (location.failure != 0) return location.failure;
    struct stat info {};
    if (::stat(location.path.c_str(), &info) == 0) return 0;
    return errno == ENOENT ? 2 : dosCodeForErrno(errno);
}

fs::path FileSystem::resolve(std::string_view dosName) const {
    return detail::locate(root, dosName).path;
}

void FileSystem::deleteFile(std::string_view dosName, Place where) const {
    detail::Location location = detail::locate(root, dosName);
    if (location.failure != 0) raiseRunError(location.failure, dosName, location.reason, where);
    if (::unlink(location.path.c_str()) != 0) raiseSystemError(errno, dosName, where);
}

struct RecordFile::State {
    int fd = -1;
    std::string name;
    std::size_t recordSize = 0;
    std::uintmax_t size = 0;
    std::uintmax_t position = 0;
    std::string buffer;  // bytes read ahead; buffer[next] is the byte at `position`
    std::size_t next = 0;
};

RecordFile::RecordFile() : state(std::make_unique<State>()) {}

RecordFile::~RecordFile() {
    if (state->fd >= 0) ::close(state->fd);
}

// Opened for reading only: the programs never write a record file, and a database on a
// read-only medium or without write permission must still work.
void RecordFile::open(const FileSystem& files, std::string_view dosName, std::size_t recordSize, Place where) {
    if (recordSize == 0) throw std::invalid_argument("a record file needs a record size");
    if (state->fd >= 0) ::close(state->fd);
    *state = State{};
    state->name = dosName;
    state->fd = detail::openForReading(files.workingDirectory(), dosName, where);
    state->recordSize = recordSize;
    struct stat info {};
    if (::fstat(state->fd, &info) == 0) state->size = static_cast<std::uintmax_t>(info.st_size);
}

void RecordFile::read(std::span<char> record, Place where) {
    State& s = *state;
    if (s.fd < 0) detail::raiseNotOpen(s.name, where);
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
    if (state->fd < 0) detail::raiseNotOpen(state->name, where);
    int fd = state->fd;
    state->fd = -1;
    if (::close(fd) != 0 && errno != EINTR) raiseSystemError(errno, state->name, where);
}

}  // namespace console
