// The shortest byte sequences that move the terminal's cursor, and the numbers in them.
#pragma once

#include <string>

namespace console {

// A number's decimal digits, as escape sequences take their parameters.
void appendNumber(std::string& out, int number);

// From (fromX, fromY) to (toX, toY), 1-based. An unknown column or row is 0. LF is taken to
// move straight down (output processing is off) and never leaves the bottom row.
std::string bestMove(int fromX, int fromY, int toX, int toY);

}  // namespace console
