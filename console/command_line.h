// --help and --version, answered as Unix programs do: on standard output, before the
// terminal is touched.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace console {

struct ProgramTexts {
    std::string_view usage;    // whole lines, the last ended by a newline
    std::string_view version;  // one line, without its newline
};

// When the first argument (argv[1..]) is exactly --help or --version, writes that text to
// out and returns the exit code: 0, or 1 when out failed. Otherwise nullopt, and the
// arguments mean what they always did.
std::optional<int> answerInfoOption(std::span<const char* const> arguments, const ProgramTexts& texts,
                                    std::ostream& out);

// argv[1..] as a span.
std::span<const char* const> argumentsOf(int argc, const char* const* argv);

}  // namespace console
