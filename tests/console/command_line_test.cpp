/*
 * Checks how the help and version options are answered: the text goes to the given stream and the
 * exit code comes back, while an empty optional means the arguments were not such a request.
 */
#include "console/command_line.h"

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Just the usage text ends in a newline; the expected output shows that the version line gets one
// added.
constexpr console::ProgramTexts texts{"Usage: ohjelma\n", "Ohjelma v1.0"};

TEST(CommandLine, OnlyAnExactFirstHelpOrVersionIsAnswered) {
    struct Case {
        std::vector<const char*> arguments;
        std::optional<int> code;
        std::string printed;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: ohjelma\n"},
        {{"--version"}, 0, "Ohjelma v1.0\n"},
        {{"--help", "tiedosto.txt"}, 0, "Usage: ohjelma\n"},
        {{}, std::nullopt, ""},
        {{"./--help"}, std::nullopt, ""},  // how a file of that name is given
        {{"--HELP"}, std::nullopt, ""},
        {{"--help2"}, std::nullopt, ""},
        {{"-h"}, std::nullopt, ""},
        {{"tiedosto.txt", "--version"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        std::ostringstream out;
        EXPECT_EQ(console::answerInfoOption(c.arguments, texts, out), c.code);
        EXPECT_EQ(out.str(), c.printed);
    }
}

TEST(CommandLine, AFailedWriteIsAnError) {
    std::ostringstream out;
    // With the stream already bad the text cannot be written, which must give exit code 1 rather
    // than 0.
    out.setstate(std::ios::badbit);
    const char* arguments[] = {"--version"};
    EXPECT_EQ(console::answerInfoOption(arguments, texts, out), 1);
}

}  // namespace
