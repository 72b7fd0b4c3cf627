// runOnTerminal: the real terminal, the working directory, the system clock and LPT1 around
// a program body.
#include "terminal_main.h"

#include <exception>
#include <filesystem>
#include <iostream>

#include "system_terminal.h"

namespace console {

int runOnTerminal(std::string_view programName, const ProgramBody& body) {
    if (!standardStreamsAreTerminals()) {
        std::cerr << programName << ": standard input and output must be a terminal\n";
        return 1;
    }
    try {
        // A working directory removed under the program has no path; the file layer then
        // reports the broken environment instead of the program failing to start.
        std::error_code noPath;
        FileSystem files(std::filesystem::current_path(noPath));
        SystemClock clock;
        auto printer = makeLpt1Printer();
        auto terminal = makeSystemTerminal();
        TextConsole console(*terminal);
        Platform platform{console, files, clock, *printer};
        return runProgram(programName, platform, body, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << programName << ": " << error.what() << '\n';
        return 1;
    }
}

}  // namespace console
