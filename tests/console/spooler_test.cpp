// The default printer, the system's spooler, against a private CUPS scheduler.
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "console/platform.h"
#include "console/printer.h"
#include "support/cups_scheduler.h"
#include "support/scripted_platform.h"

using namespace console;
using testing_support::CupsScheduler;
using testing_support::CupsTest;
using testing_support::runCommand;
using testing_support::whatLpSays;

namespace {

// Skipped where CUPS is not installed.
class Spooler : public CupsTest {};

// The exit code and both streams are kept apart because the runtime error line is expected on out
// and the printer's reason on err.
struct Ending {
    int code;
    std::string out, err;
};

// A whole program that prints one line: its exit code and what it left on its streams.
Ending printOneLine() {
    testing_support::ScriptedPlatform sp;
    auto printer = makePrinter("");
    Platform platform{sp.console, sp.files, sp.clock, *printer};
    std::ostringstream out, err;
    // runProgram is what turns a RunError thrown while printing into the exit code and the
    // messages, so the tests see what a user would.
    int code = runProgram("test", platform, [](Platform& p) {
        p.printer.write("Salvari\r\n");
        p.printer.endJob();
    }, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST_F(Spooler, EachPrintoutIsOneJobWithItsBytesUnchanged) {
    CupsScheduler cups;
    cups.addQueue("capture");
    auto printer = makePrinter("");
    // ä Ä ö in code page 437, every byte value, and nothing after the last line end.
    const std::string first = "Salvari v0.210\r\n\r\nNimi:          P\x84\x8E\x94\r\n";
    std::string second;
    for (int b = 0; b < 256; ++b) second += static_cast<char>(b);
    second += "\r\n";
    // The first 16 characters are the line "Salvari v0.210" with its line end. Sending the rest
    // separately shows that a job is bounded by endJob and not by each write.
    printer->write(first.substr(0, 16));
    printer->write(first.substr(16));
    printer->endJob();
    printer->write(second);
    printer->endJob();
    // The comparison also fixes the order and the number of jobs, so a banner, a converted line
    // end or an extra page would fail it.
    EXPECT_EQ(cups.waitForJobs(2), (std::vector<std::string>{first, second}));
}

TEST_F(Spooler, ThatCannotPrintIsNotReadyWithItsOwnWords) {
    struct Case {
        const char* name;
        std::function<void(CupsScheduler&)> arrange;
        std::string_view expected;  // part of what lp says, where it is known
    };
    const Case cases[] = {
        {"no default destination", [](CupsScheduler&) {}, "No default destination"},
        {"a queue that refuses jobs",
         [](CupsScheduler& cups) {
             cups.addQueue("capture");
             // The queue stays the default destination and only turns new jobs away, so lp gets
             // further than in the first case before it fails.
             ASSERT_EQ(runCommand({"cupsreject", "capture"}).status, 0);
         },
         "not accepting jobs"},
        {"no scheduler running",
         [](CupsScheduler& cups) {
             cups.addQueue("capture");
             cups.stop();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scheduler, so a queue or a refusal from one cannot affect the
        // next.
        CupsScheduler cups;
        c.arrange(cups);
        // lp is asked directly in the same state first, so the program's message can be compared
        // word for word with what this installation of CUPS says.
        std::string said = whatLpSays();
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
        ASSERT_TRUE(said.starts_with("lp: ")) << said;
        Ending ending = printOneLine();
        EXPECT_EQ(ending.code, 152);
        // The program ends with the error number as its exit code and names it on out, while err
        // carries the program name, LPT1 and lp's own words.
        EXPECT_TRUE(ending.out.starts_with("Runtime error 152 at ")) << ending.out;
        EXPECT_EQ(ending.err, "test: LPT1: " + said + "\n");
        // A refused printout must not stay queued, or it would come out later although the user
        // was told it failed.
        EXPECT_TRUE(cups.jobs().empty());
    }
}

TEST_F(Spooler, ThatTookTheJobAndFailedIsAWriteFault) {
    // The scheduler takes the job and stops it once it outgrows the request limit.
    CupsScheduler cups("MaxRequestSize 4k");
    cups.addQueue("capture");
    auto printer = makePrinter("");
    // 5000 characters and the line end make 5002 bytes, above the limit of 4k, which is 4096.
    printer->write(std::string(5000, 'x') + "\r\n");
    try {
        // The refusal is known only when lp has sent the job and ended, so it is expected here and
        // not from write.
        printer->endJob();
        FAIL() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, 160);
        EXPECT_TRUE(error.reason.starts_with("lp: ")) << error.reason;
        EXPECT_NE(error.reason.find("Request Entity Too Large"), std::string::npos) << error.reason;
    }
}

TEST_F(Spooler, PrinterChosenByLpoptionsOrNamedInLpt1) {
    CupsScheduler cups;
    cups.addQueue("capture", false);
    // A command in the setting is run as it stands, so it names the queue and asks for raw mode
    // itself.
    auto named = makePrinter("|lp -d capture -o raw");
    named->write("named\r\n");
    named->endJob();
    // lpoptions -d sets the default destination that lp uses when it is given none, which is how
    // the empty setting below reaches the queue.
    ASSERT_EQ(runCommand({"lpoptions", "-d", "capture"}).status, 0);
    EXPECT_NE(runCommand({"lpstat", "-d"}).output.find(": capture"), std::string::npos);
    auto spooler = makePrinter("");
    spooler->write("default\r\n");
    spooler->endJob();
    EXPECT_EQ(cups.waitForJobs(2), (std::vector<std::string>{"named\r\n", "default\r\n"}));
}
