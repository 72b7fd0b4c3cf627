// Saving on POSIX: the permissions of a replaced file, a full disk from a file size limit,
// a folder without write permission.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "console/scripted_backend.h"
#include "export_rig.h"

namespace {

namespace keys = console::keys;
namespace fs = std::filesystem;
using export_test::ExportRig;
using export_test::SaveFailure;

TEST(SaveTips, ReplacementKeepsThePermissionsOfTheFile) {
    ExportRig rig({"Doom II"});
    rig.writeTips(1, {"IDDQD"});
    rig.sp.dir.writeFile("DOOM.TXT", std::string(5000, 'v'));
    ::chmod((rig.sp.dir.path() / "DOOM.TXT").c_str(), 0640);
    rig.run(std::string(keys::enter) + "s" + "x");
    EXPECT_EQ(fs::status(rig.sp.dir.path() / "DOOM.TXT").permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(SaveFailure, DiskFull) {
    // A file size limit makes writes fail as a full disk does (EFBIG).
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    expectFailure(101);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(rig.sp.dir.readFile("Doom.txt"), earlier);
}

// Root writes anywhere: it saves as the user nobody in a child process instead.
TEST_F(SaveFailure, UnwritableFolder) {
    const fs::path dir = rig.sp.dir.path();
    ::chmod((dir / "salvari.tmp").c_str(), 0666);
    ::chmod((dir / "Doom.txt").c_str(), 0666);
    ::chmod(dir.c_str(), 0555);
    const auto before = rig.sp.dir.entries();
    int code = 0;
    if (::geteuid() != 0) {
        code = rig.run(std::string(keys::enter) + "s" + "x");
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            ::_exit(rig.run(std::string(keys::enter) + "s" + "x"));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        code = WEXITSTATUS(status);
    }
    EXPECT_EQ(code, 5);
    EXPECT_EQ(rig.sp.dir.entries(), before);
    EXPECT_EQ(rig.sp.dir.readFile("Doom.txt"), earlier);
}

}  // namespace
