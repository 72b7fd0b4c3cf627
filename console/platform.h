// What a program gets from the platform: the console, the working directory's files, the
// clock and the printer. Each is injected, so tests control every one of them.
#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

#include "clock.h"
#include "dos_files.h"
#include "printer.h"
#include "text_console.h"

namespace console {

struct Platform {
    TextConsole& console;
    FileSystem& files;
    Clock& clock;
    Printer& printer;
};

using ProgramBody = std::function<void(Platform&)>;

// Runs a program body to its end, however it ends: the console is finished (the terminal
// restored) first, then the run-time error report or the Ctrl+Break caret-C goes to `out`
// and the system's reason to `err`. Returns the exit code.
int runProgram(std::string_view programName, Platform& platform, const ProgramBody& body, std::ostream& out,
               std::ostream& err);

}  // namespace console
