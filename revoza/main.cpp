// revoza: the text-file reader on the user's terminal.
#include <memory>
#include <span>

#include "console/terminal/terminal_main.h"
#include "revoza/reader.h"

int main(int argc, char** argv) {
    std::span<const char* const> arguments;
    if (argc > 1) arguments = {argv + 1, static_cast<std::size_t>(argc - 1)};
    return console::runOnTerminal("revoza", [arguments](console::Platform& platform) {
        auto reader = std::make_unique<revoza::Reader>(platform);
        reader->run(revoza::commandLineArgument(arguments));
    });
}
