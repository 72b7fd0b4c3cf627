// The terminal of the system the program runs on, chosen by CMake: PosixTerminal
// (posix_terminal.cpp) or WindowsConsole (windows_console.cpp).
#pragma once

#include <memory>

#include "console/console_backend.h"

namespace console {

// True when standard input and standard output are both the terminal (the console).
bool standardStreamsAreTerminals();
// The backend on the terminal, set up from the environment.
std::unique_ptr<ConsoleBackend> makeSystemTerminal();

}  // namespace console
