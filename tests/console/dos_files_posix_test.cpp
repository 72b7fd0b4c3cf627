// The file layer on POSIX: pipes, permission bits, a full device and the errno numbers.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "console/dos_files.h"
#include "support/scripted_platform.h"

using namespace console;
using testing_support::failureOf;
using testing_support::TempDir;

// Opening a pipe plainly for reading blocks until a writer comes, so a wrong open would hang here
// instead of failing. Mode 0644 lets the owner read and write, so the 5 comes from the kind of
// file and not from its permissions.
TEST(PosixFiles, NamedPipesAreRefusedWithoutWaiting) {
    TempDir dir;
    FileSystem files{dir.path()};
    ASSERT_EQ(::mkfifo((dir.path() / "putki").c_str(), 0644), 0);
    TextFile text;
    RecordFile records;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a named pipe as text, without waiting for a writer", [&] { text.openRead(files, "putki"); }},
        {"a named pipe as records", [&] { records.open(files, "putki", 256); }},
        {"create over a pipe nobody reads", [&] { text.create(files, "putki"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failureOf(c.call), 5);
    }
}

TEST(PosixFiles, PermissionDeniedIsFailure5) {
    TempDir dir;
    FileSystem files{dir.path()};
    // Root may open the file whatever its mode, and the expected failures would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    dir.writeFile("locked.txt", "x");
    ::chmod((dir.path() / "locked.txt").c_str(), 0);
    TextFile file;
    EXPECT_EQ(failureOf([&] { file.openRead(files, "locked.txt"); }), 5);
    EXPECT_EQ(failureOf([&] { file.create(files, "locked.txt"); }), 5);
}

// Writes to /dev/full fail with ENOSPC, so no disk has to be filled. The name "FULL" also has to
// find the device in spite of its case.
TEST(PosixFiles, DiskFullIsFailure101) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    FileSystem dev("/dev");
    TextFile file;
    file.create(dev, "FULL");
    file.write("tips");
    // Four characters stay in the buffer, so the failure shows first when close writes them out.
    EXPECT_EQ(failureOf([&] { file.close(); }), 101);
    file.create(dev, "full");
    // 70000 characters are more than the buffer holds, so write itself meets the full device. The
    // same object is usable again after its failed close.
    EXPECT_EQ(failureOf([&] { file.write(std::string(70000, 'x')); }), 101);
    EXPECT_EQ(dosCodeForErrno(ENOSPC), 101);
    EXPECT_EQ(dosCodeForErrno(EDQUOT), 101);
    EXPECT_EQ(dosCodeForErrno(EROFS), 5);
    EXPECT_EQ(dosCodeForErrno(ENOMEM), 8);
}

