// The data tool on POSIX: killed by a tracer at each step of a build.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tool_run::snapshot;
using tool_run::sourceOf;
using tool_run::tool;

// strace kills the tool at its n-th call of one system call that opens, makes, renames or
// removes a file, for every such call; data/ must then hold the old or the new database.
TEST(DataTool, AKillAtAnyStepOfABuildLeavesAWholeDatabase) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    dir.writeFile("old.txt", sourceOf(2));
    dir.writeFile("new.txt", sourceOf(3));
    auto db = (dir.path() / "db").string();
    ASSERT_EQ(tool({"build", (dir.path() / "new.txt").string(), (dir.path() / "ref").string()}).code, 0);
    const auto fresh = snapshot(dir.path() / "ref/data");
    ASSERT_EQ(tool({"build", (dir.path() / "old.txt").string(), db}).code, 0);
    const auto old = snapshot(dir.path() / "db/data");
    int kills = 0;
    for (const char* call : {"openat", "mkdir", "rename", "renameat2", "unlink", "unlinkat", "rmdir"}) {
        for (int n = 1; n < 100; ++n) {
            SCOPED_TRACE(std::string("killed at ") + call + " number " + std::to_string(n));
            // LeakSanitizer cannot work under a tracer; without it a sanitized tool ends with 0.
            std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=") +
                                  call + " -e inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n) +
                                  " " SALVARI_DATA_PATH " build " + (dir.path() / "new.txt").string() + " " + db +
                                  " >/dev/null 2>&1";
            int status = std::system(command.c_str());
            ASSERT_TRUE(fs::is_directory(dir.path() / "db/data"));
            auto now = snapshot(dir.path() / "db/data");
            EXPECT_TRUE(now == old || now == fresh);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
            ++kills;
            ASSERT_EQ(tool({"build", (dir.path() / "old.txt").string(), db}).code, 0);
        }
    }
    EXPECT_GT(kills, 10);
}

}  // namespace
