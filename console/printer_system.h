// How the printer reaches the system, one file per system (printer_posix.cpp,
// printer_windows.cpp), chosen by CMake.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printer.h"

namespace console::detail {

inline constexpr std::string_view printerName = "LPT1";

// A printer that is not there: every write fails with 152, not ready, for this reason.
std::unique_ptr<Printer> makeMissingPrinter(std::string reason);
// A device or a file, opened for appending at the first write; 152 when it cannot be.
std::unique_ptr<Printer> makePathPrinter(std::string path);
// The command started for each job, the job on its standard input; words[0] is looked up
// on PATH.
std::unique_ptr<Printer> makeCommandPrinter(std::vector<std::string> words);
// The system's print spooler; a missing printer where there is none.
std::unique_ptr<Printer> makeSpoolerPrinter();
// The value of the environment variable LPT1, as UTF-8; empty when unset.
std::string lpt1Setting();

}  // namespace console::detail
