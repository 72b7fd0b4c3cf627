// The printer LPT1: raw bytes that reach the device as each write is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos_files.h"

namespace console {

class Printer {
public:
    virtual ~Printer() = default;
    // Failure 152 when the printer cannot be reached, 160 when a write fails.
    virtual void write(std::string_view bytes, Place where = Place::current()) = 0;
    // Ends one print job (a spooler command receives the job when it ends).
    virtual void endJob(Place where = Place::current()) = 0;
};

// The printer a setting names: "|command args" runs the command (no shell) for each job and
// feeds the job to its standard input; any other text is a path, a device or a file that is
// appended to; empty is the system's spooler, `lp -o raw`, when one is installed: 152 when
// it cannot take a job, 160 when it took the job and then failed.
// Nothing is opened or started before the first write.
std::unique_ptr<Printer> makePrinter(std::string_view setting);
// The printer of the environment variable LPT1.
std::unique_ptr<Printer> makeLpt1Printer();

// The words of a printer command: blanks separate them, '...' and "..." quote blanks.
std::vector<std::string> splitPrinterCommand(std::string_view command);

}  // namespace console
