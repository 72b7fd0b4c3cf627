// runOnTerminal on Windows: the console, the working directory, the system clock and LPT1
// around a program body.
#include <windows.h>

#include <exception>
#include <filesystem>
#include <iostream>

#include "console/windows_system.h"
#include "terminal_main.h"
#include "windows_console.h"

namespace console {

// Refuses to start unless the standard streams are the console, then builds the files, clock,
// printer and text console as locals and lends them to runProgram through one Platform. A
// std::exception that gets this far becomes a message on standard error and status 1.
int runOnTerminal(std::string_view programName, const ProgramBody& body) {
    if (!standardStreamsAreConsole()) {
        std::cerr << programName << ": standard input and output must be the console\n";
        return 1;
    }
    try {
        // With an error_code, current_path reports failure by returning an empty path instead of
        // throwing.
        std::error_code noPath;
        FileSystem files(std::filesystem::current_path(noPath));
        SystemClock clock;
        auto printer = makeLpt1Printer();
        // Declared before the TextConsole, which keeps a reference to it and so must be destroyed
        // first.
        WindowsConsole windowsConsole;
        TextConsole console(windowsConsole);
        Platform platform{console, files, clock, *printer};
        return runProgram(programName, platform, body, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << programName << ": " << error.what() << '\n';
        return 1;
    }
}

}  // namespace console
