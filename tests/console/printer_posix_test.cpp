// The printer on POSIX: commands without a shell, lp as the spooler, devices under /dev.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "console/printer.h"
#include "support/scripted_platform.h"

using namespace console;
using testing_support::everyByte;
using testing_support::failureOf;
using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(Printer, CommandGetsEachJobOnItsInputWithoutAShell) {
    TempDir dir;
    // The quotes keep the blank; a shell would take the ; and the $ for its own.
    std::string target = (dir.path() / "job; $HOME.prn").string();
    // The leading | marks a command. With -a, tee adds to its file, so the second job's run keeps
    // what the first one wrote.
    auto printer = makePrinter("|tee -a '" + target + "'");
    printer->write(everyByte());
    printer->write("|end");
    // The file is read straight afterwards, so endJob must not return before the command has
    // finished.
    printer->endJob();
    EXPECT_EQ(dir.readFile("job; $HOME.prn"), everyByte() + "|end");
    printer->write("again");
    printer->endJob();
    EXPECT_EQ(dir.readFile("job; $HOME.prn"), everyByte() + "|endagain");
}

TEST(Printer, SpoolerIsLpInRawMode) {
    TempDir dir;
    // $0 is the script's own path, so the arguments land in bin/lp.args and the job in bin/lp.job.
    // PATH will hold only this bin directory, hence the full path of cat.
    dir.writeFile("bin/lp", "#!/bin/sh\necho \"$@\" > \"$0.args\"\nexec /bin/cat > \"$0.job\"\n");
    ::chmod((dir.path() / "bin/lp").c_str(), 0755);
    ScopedEnv path("PATH", (dir.path() / "bin").string());
    auto printer = makePrinter("");
    printer->write("tips\r\n");
    printer->endJob();
    EXPECT_EQ(dir.readFile("bin/lp.args"), "-o raw\n");
    EXPECT_EQ(dir.readFile("bin/lp.job"), "tips\r\n");
}

TEST(Printer, Lpt1SettingComesFromTheEnvironment) {
    TempDir dir;
    ScopedEnv lpt1("LPT1", (dir.path() / "env.prn").string());
    // The temporary printer is destroyed at the end of this statement, so the bytes must be in the
    // file by then without an endJob.
    makeLpt1Printer()->write("from LPT1");
    EXPECT_EQ(dir.readFile("env.prn"), "from LPT1");
}

TEST(Printer, UnreachablePrinterIsNotReady) {
    TempDir dir;
    // No directory "empty" is created, so neither lp nor any other command can be found by name.
    ScopedEnv path("PATH", (dir.path() / "empty").string());
    struct Case {
        std::string setting;
        int code;
    };
    // /dev/full can be opened but refuses every write as if the disk were full, which makes it a
    // write fault, 160, and not a printer that is not ready.
    const Case cases[] = {
        {(dir.path() / "no/such/dir/lpt1.prn").string(), 152},
        {"/dev/no-such-printer-device", 152},
        {"|no-such-print-command", 152},
        {"|  ", 152},
        {"", 152},
        {(dir.path() / "unread.fifo").string(), 152},
        {"/dev/full", 160},
    };
    // Nobody reads this FIFO. An ordinary blocking open for writing would wait for a reader and
    // hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "unread.fifo").c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        auto printer = makePrinter(c.setting);
        EXPECT_EQ(failureOf([&] {
                      printer->write("x");
                      printer->endJob();
                  }),
                  c.code);
    }
    // Opening a missing device with permission to create would leave a plain file under /dev.
    EXPECT_FALSE(std::filesystem::exists("/dev/no-such-printer-device"));
}

TEST(Printer, FailedCommandIsAWriteFaultWithItsMessage) {
    auto printer = makePrinter("|ls /no-such-dir-for-printing");
    try {
        printer->write("x");
        printer->endJob();
        FAIL() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, 160);
        EXPECT_EQ(error.fileName, "LPT1");
        // Only the path is looked for, because the rest of the message from ls differs between
        // systems.
        EXPECT_NE(error.reason.find("no-such-dir-for-printing"), std::string::npos) << error.reason;
    }
}

