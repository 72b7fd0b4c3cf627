// Run-time error numbers and their report.
#include "run_error.h"

#include <cstdio>
#include <string_view>

namespace console {

std::uint32_t placeNumber(const std::source_location& where) {
    std::string_view file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return ((hash ^ (hash >> 16)) & 0xFFFF) << 16 | (where.line() & 0xFFFF);
}

std::string RunError::report() const {
    char text[64];
    // The remainder keeps the number to three digits: 2 prints as 002.
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code % 1000, place >> 16, place & 0xFFFF);
    return text;
}

void raiseRunError(int code, std::string_view fileName, std::string_view reason, const std::source_location& where) {
    throw RunError{code, placeNumber(where), std::string(fileName), std::string(reason)};
}

}  // namespace console
