// The options every program answers without its screen.
#include "command_line.h"

namespace console {

std::optional<int> answerInfoOption(std::span<const char* const> arguments, const ProgramTexts& texts,
                                    std::ostream& out) {
    if (arguments.empty()) return std::nullopt;
    std::string_view first = arguments.front();
    if (first == "--help") {
        out << texts.usage;
    } else if (first == "--version") {
        out << texts.version << '\n';
    } else {
        // Only the first argument is compared, so --help further along is left to the program.
        return std::nullopt;
    }
    // Flushed before the test, so that a write error still hidden by buffering reaches the exit
    // code.
    out.flush();
    return out ? 0 : 1;
}

std::span<const char* const> argumentsOf(int argc, const char* const* argv) {
    // With argc 0, argc - 1 would become a huge size.
    if (argc < 2) return {};
    return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

}  // namespace console
