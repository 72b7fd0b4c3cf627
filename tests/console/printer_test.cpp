/*
 * Checks what a printer does with the bytes of a job for each kind of setting given to
 * makePrinter: a path is appended to, a leading | runs a command with the job on its input, and an
 * empty setting runs lp from PATH. The tests write, mostly end the job, and then read back a file
 * or examine the RunError. Code 152 means the printer could not be reached, 160 that it failed
 * later. PATH and LPT1 belong to the whole process, so they are changed through ScopedEnv, which
 * has to outlive the printer's use of them.
 */
#include "console/printer.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/scripted_platform.h"

using namespace console;
using testing_support::failureOf;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {

// Every byte value, so that the test sees nothing translated on the way.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// A stand-in for the spooler's lp, first on PATH while the object lives.
class FakeSpooler {
public:
    explicit FakeSpooler(std::string_view script) {
        // The caller gives only the body of the script. Within it, $0 is the path of bin/lp, so
        // output sent to "$0.job" ends up in dir as bin/lp.job.
        dir.writeFile("bin/lp", "#!/bin/sh\n" + std::string(script));
        ::chmod((dir.path() / "bin/lp").c_str(), 0755);
    }
    // Must stay declared before path, whose initializer uses it. Members are destroyed in reverse
    // order, so the directory also outlasts the PATH that names it.
    TempDir dir;
    // The system directories follow so that the scripts still find cat and head.
    ScopedEnv path{"PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin"};
};

}  // namespace

TEST(Printer, FileIsAppendedToWithTheBytesUnchanged) {
    TempDir dir;
    dir.writeFile("lpt1.prn", "earlier\r\n");
    auto printer = makePrinter((dir.path() / "lpt1.prn").string());
    printer->write(allBytes());
    printer->write("\r\n");
    printer->endJob();
    // No endJob follows and the printer is still alive when the file is read, so write itself must
    // bring the bytes to the file.
    printer->write("second job");
    EXPECT_EQ(dir.readFile("lpt1.prn"), "earlier\r\n" + allBytes() + "\r\nsecond job");
}

TEST(Printer, NothingIsOpenedBeforeTheFirstWrite) {
    TempDir dir;
    auto printer = makePrinter((dir.path() / "later.prn").string());
    EXPECT_FALSE(dir.exists("later.prn"));
    printer->write("x");
    EXPECT_TRUE(dir.exists("later.prn"));
}

TEST(Printer, CommandGetsEachJobOnItsInputWithoutAShell) {
    TempDir dir;
    // The quotes keep the blank; a shell would take the ; and the $ for its own.
    std::string target = (dir.path() / "job; $HOME.prn").string();
    auto printer = makePrinter("|tee -a '" + target + "'");
    printer->write(allBytes());
    printer->write("|end");
    printer->endJob();
    EXPECT_EQ(dir.readFile("job; $HOME.prn"), allBytes() + "|end");
    printer->write("again");
    printer->endJob();
    EXPECT_EQ(dir.readFile("job; $HOME.prn"), allBytes() + "|endagain");
}

TEST(Printer, SpoolerIsLpInRawModeOneRunPerJob) {
    // Both files are appended to, so each run of lp leaves one more line of arguments: two jobs
    // give "-o raw" twice, although the first job came in two writes.
    FakeSpooler lp("echo \"$@\" >> \"$0.args\"\nexec cat >> \"$0.job\"\n");
    auto printer = makePrinter("");
    printer->write("tips\r\n");
    printer->write("more\r\n");
    printer->endJob();
    printer->write("second\r\n");
    printer->endJob();
    EXPECT_EQ(lp.dir.readFile("bin/lp.args"), "-o raw\n-o raw\n");
    EXPECT_EQ(lp.dir.readFile("bin/lp.job"), "tips\r\nmore\r\nsecond\r\n");
}

TEST(Printer, SpoolerGetsAJobCutShortWhenThePrinterGoes) {
    FakeSpooler lp("exec cat > \"$0.job\"\n");
    // The job is never ended here. The temporary printer goes at the end of the statement, and its
    // destruction must hand the job over and wait for lp, since the file is read next.
    makePrinter("")->write("header only\r\n");
    EXPECT_EQ(lp.dir.readFile("bin/lp.job"), "header only\r\n");
}

// lp reads the job only once the scheduler has taken it: a failure before that means the
// printer is not ready, one after it a write fault.
TEST(Printer, SpoolerFailureIsNotReadyUntilTheJobIsTaken) {
    struct Case {
        std::string_view script;
        int code;
        std::string reason;
    };
    // The reason is the first line lp wrote on its standard error, so "more" is left out; if it
    // wrote nothing, the reason tells how it ended. Taking one byte of the seven in the job, as
    // head does, already turns 152 into 160.
    const Case cases[] = {
        {"echo 'lp: Error - refused.' >&2\necho more >&2\nexit 1\n", 152, "lp: Error - refused."},
        {"exit 3\n", 152, "lp ended with status 3"},
        {"cat > /dev/null\necho 'lp: broke' >&2\nexit 1\n", 160, "lp: broke"},
        {"head -c 1 > /dev/null\nexit 1\n", 160, "lp ended with status 1"},
        {"cat > /dev/null\nkill -9 $$\n", 160, "lp was stopped by a signal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeSpooler lp(c.script);
        auto printer = makePrinter("");
        try {
            printer->write("a job\r\n");
            printer->endJob();
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const RunError& error) {
            EXPECT_EQ(error.code, c.code);
            EXPECT_EQ(error.fileName, "LPT1");
            EXPECT_EQ(error.reason, c.reason);
        }
    }
}

TEST(Printer, MissingSpoolerSaysHowToGetOne) {
    TempDir dir;
    ScopedEnv path("PATH", (dir.path() / "empty").string());
    try {
        // One write is enough: a missing lp has to be reported there, without waiting for the end
        // of the job.
        makePrinter("")->write("x");
        FAIL() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, 152);
        EXPECT_NE(error.reason.find("lp is not on PATH"), std::string::npos) << error.reason;
        EXPECT_NE(error.reason.find("cups-client"), std::string::npos) << error.reason;
        EXPECT_NE(error.reason.find("set LPT1"), std::string::npos) << error.reason;
    }
}

TEST(Printer, Lpt1SettingComesFromTheEnvironment) {
    TempDir dir;
    ScopedEnv lpt1("LPT1", (dir.path() / "env.prn").string());
    makeLpt1Printer()->write("from LPT1");
    EXPECT_EQ(dir.readFile("env.prn"), "from LPT1");
}

TEST(Printer, UnreachablePrinterIsNotReady) {
    TempDir dir;
    // With a PATH that leads nowhere, the empty setting fails as well, because lp cannot be found.
    ScopedEnv path("PATH", (dir.path() / "empty").string());
    struct Case {
        std::string setting;
        int code;
    };
    // A command of blanks only has no program to start and counts as not ready. /dev/full is the
    // one case that opens, and it fails on writing.
    const Case cases[] = {
        {(dir.path() / "no/such/dir/lpt1.prn").string(), 152},
        {"/dev/no-such-printer-device", 152},
        {"|no-such-print-command", 152},
        {"|  ", 152},
        {"", 152},
        {(dir.path() / "unread.fifo").string(), 152},
        {"/dev/full", 160},
    };
    ASSERT_EQ(::mkfifo((dir.path() / "unread.fifo").c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        auto printer = makePrinter(c.setting);
        // Both calls are inside because the failure may surface at either one, depending on the
        // kind of printer.
        EXPECT_EQ(failureOf([&] {
                      printer->write("x");
                      printer->endJob();
                  }),
                  c.code);
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/no-such-printer-device"));
}

TEST(Printer, FailedCommandIsAWriteFaultWithItsMessage) {
    // ls starts but never reads its input. For a named command that is a write fault, whereas lp
    // failing before it reads the job is not ready.
    auto printer = makePrinter("|ls /no-such-dir-for-printing");
    try {
        printer->write("x");
        printer->endJob();
        FAIL() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, 160);
        EXPECT_EQ(error.fileName, "LPT1");
        EXPECT_NE(error.reason.find("no-such-dir-for-printing"), std::string::npos) << error.reason;
    }
}

TEST(Printer, CommandWords) {
    struct Case {
        std::string_view command;
        std::vector<std::string> words;
    };
    // Blanks and tabs part the words, and quotes only group: a"b c"d is the single word "ab cd",
    // an apostrophe inside double quotes is kept, and '' yields an empty word instead of
    // vanishing.
    const Case cases[] = {
        {"lp -d office", {"lp", "-d", "office"}},
        {"  tee\t'a b'  ", {"tee", "a b"}},
        {"x \"it's\" ''", {"x", "it's", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(splitPrinterCommand(c.command), c.words);
    }
}
