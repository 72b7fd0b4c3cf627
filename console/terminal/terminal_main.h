// The entry of both programs on a real terminal: checks that standard input and output are
// a terminal, sets up the terminal backend, the working directory, the clock and LPT1, and
// runs the program to its end with the terminal restored on every way out.
#pragma once

#include <string_view>

#include "console/platform.h"

namespace console {

// Returns the exit code for main.
int runOnTerminal(std::string_view programName, const ProgramBody& body);

}  // namespace console
