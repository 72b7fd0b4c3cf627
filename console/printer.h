// The printer LPT1: raw bytes that reach the device as each write is made.
#pragma once

#include <string_view>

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

}  // namespace console
