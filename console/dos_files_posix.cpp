// The file layer's system calls on POSIX: open, read, write, close, stat, unlink.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "dos_files_system.h"

namespace console::detail {

namespace {

int descriptor(FileHandle file) { return static_cast<int>(file); }

// EIO is the disk's own fault: 100 on a read, 101 on a write, as DOS reports them.
int readFailure(int error) { return error == EIO ? 100 : dosCodeForErrno(error); }
int writeFailure(int error) { return error == EIO ? 101 : dosCodeForErrno(error); }

}  // namespace

int entryStatus(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return 0;
    return errno == ENOENT ? 2 : dosCodeForErrno(errno);
}

bool isDirectory(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileHandle openForReading(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    int fd;
    // Without O_NONBLOCK a named pipe would hang the open until a writer came.
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

FileHandle createForWriting(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    int fd;
    // O_NONBLOCK: a named pipe without a reader fails at once instead of hanging the open.
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) raiseSystemError(errno, dosName, where);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::size_t readSome(FileHandle file, char* into, std::size_t count, std::string_view dosName, const Place& where) {
    for (;;) {
        ssize_t got = ::read(descriptor(file), into, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) raiseRunError(readFailure(errno), dosName, std::strerror(errno), where);
    }
}

void writeAll(FileHandle file, std::string_view bytes, std::string_view dosName, const Place& where) {
    while (!bytes.empty()) {
        ssize_t wrote = ::write(descriptor(file), bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) raiseRunError(writeFailure(errno), dosName, std::strerror(errno), where);
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

void closeFile(FileHandle file, std::string_view dosName, const Place& where) {
    if (::close(descriptor(file)) != 0 && errno != EINTR)
        raiseRunError(writeFailure(errno), dosName, std::strerror(errno), where);
}

void closeQuietly(FileHandle file) {
    if (file != noFile) ::close(descriptor(file));
}

std::uintmax_t fileSize(FileHandle file) {
    struct stat info {};
    if (::fstat(descriptor(file), &info) != 0) return 0;
    return static_cast<std::uintmax_t>(info.st_size);
}

DateTime modificationTime(FileHandle file) {
    struct stat info {};
    if (file == noFile || ::fstat(descriptor(file), &info) != 0) return DateTime{};
    std::time_t seconds = info.st_mtime;
    std::tm local{};
    localtime_r(&seconds, &local);
    // DOS stores file times in two-second steps.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec & ~1, 0};
}

void removeFile(const std::filesystem::path& path, std::string_view dosName, const Place& where) {
    if (::unlink(path.c_str()) != 0) raiseSystemError(errno, dosName, where);
}

void removeQuietly(const std::filesystem::path& path) { ::unlink(path.c_str()); }

// Permission bits do not stop root, so a file without any write bit counts as read-only for
// every user.
std::optional<std::uint32_t> replaceableFile(const std::filesystem::path& path, std::string_view dosName,
                                             const Place& where) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) raiseSystemError(errno, dosName, where);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) raiseRunError(5, dosName, std::strerror(EISDIR), where);
    if (!S_ISREG(info.st_mode)) raiseRunError(5, dosName, "not a regular file", where);
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
        raiseRunError(5, dosName, "the file is read-only", where);
    return info.st_mode & 07777;
}

FileHandle createTemporaryBeside(const std::filesystem::path& target, std::optional<std::uint32_t> permissions,
                                 std::filesystem::path& created, std::string_view dosName, const Place& where) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(attempt) + ".tmp";
        std::filesystem::path candidate = target.parent_path() / name;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (permissions) ::fchmod(fd, static_cast<mode_t>(*permissions));
            created = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) break;
    }
    raiseSystemError(errno, dosName, where);
}

void syncFile(FileHandle file, std::string_view dosName, const Place& where) {
    if (::fsync(descriptor(file)) != 0) raiseRunError(writeFailure(errno), dosName, std::strerror(errno), where);
}

void replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target,
                 std::string_view dosName, const Place& where) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) raiseSystemError(errno, dosName, where);
}

}  // namespace console::detail
