// The ways a program ends, as exceptions that unwind to main: the normal end with an exit
// code, the Ctrl+Break stop, and the run-time error of a failed file or printer operation.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>

namespace console {

struct ProgramEnd {
    int exitCode;
};

struct BreakStop {};

// A stable number for a place in the program: the source file in the high half, the line
// in the low half, so that the same failure always names the same place.
std::uint32_t placeNumber(const std::source_location& where);

struct RunError {
    int code;                // the DOS failure number: 2, 3, 5, 100, 101, 152, 160 ...
    std::uint32_t place;     // placeNumber of the failed call
    std::string fileName;    // the file or device, as the program named it
    std::string reason;      // the system's words for the failure

    // "Runtime error 002 at 1A2B:0042." followed by CR LF.
    std::string report() const;
};

// POSIX: the DOS failure number for a system error (errno) of an open, create, delete, read
// or write.
int dosCodeForErrno(int error);

[[noreturn]] void raiseRunError(int code, std::string_view fileName, std::string_view reason,
                                const std::source_location& where);
// POSIX: raises the run-time error for errno after a failed system call.
[[noreturn]] void raiseSystemError(int error, std::string_view fileName, const std::source_location& where);

}  // namespace console
