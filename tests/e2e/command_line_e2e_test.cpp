// --help and --version of the built programs on a pseudo-terminal: the text on standard
// output, exit 0, and the terminal untouched; a file named like an option is still readable.
#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "vterm_harness.h"

namespace {

using testing_support::TempDir;

TEST(CommandLineEndToEnd, HelpAndVersionLeaveTheTerminalAlone) {
    struct Case {
        const char* program;
        const char* option;
        std::string firstLine;
    };
    const Case cases[] = {
        {SALVARI_PATH, "--help", "Usage: salvari [--help | --version]"},
        {SALVARI_PATH, "--version", "Salvari v0.210"},
        {REVOZA_PATH, "--help", "Usage: revoza [FILE]"},
        {REVOZA_PATH, "--version", "Revoza v1.0"},
        {SALVARI_DATA_PATH, "--help", "usage: salvari-data build <source> <folder>"},
        {SALVARI_DATA_PATH, "--version", "salvari-data "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.option);
        TempDir dir;  // salvari would report a missing index here, were the option not answered
        e2e::TerminalRun run({.program = c.program, .arguments = {c.option}, .workingDirectory = dir.path(), .environment = {}});
        auto status = run.waitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
        EXPECT_TRUE(run.output().starts_with(c.firstLine)) << run.output();
        EXPECT_EQ(run.output().find('\x1b'), std::string::npos) << "no terminal control: " << run.output();
        EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
    }
}

TEST(CommandLineEndToEnd, AFileNamedLikeAnOptionIsReadWithItsPath) {
    TempDir dir;
    dir.writeFile("--help", "tiedoston teksti\r\n");
    e2e::TerminalRun run({.program = REVOZA_PATH, .arguments = {"./--help"}, .workingDirectory = dir.path(), .environment = {}});
    ASSERT_TRUE(run.waitForText(2, "./--help"));
    ASSERT_TRUE(run.waitForText(12, "tiedoston teksti"));  // a short file ends on the middle row 13
    run.send("\x1b");
    auto status = run.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(e2e::describeStatus(*status), "exit 0");
}

}  // namespace
