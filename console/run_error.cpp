// Run-time error numbers and their report.
#include "run_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code % 1000, place >> 16, place & 0xFFFF);
    return text;
}

int dosCodeForErrno(int error) {
    switch (error) {
    case ENOENT:
        return 2;
    case ENOMEM:
        return 8;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 101;
    case EMFILE:
    case ENFILE:
        return 4;
    default:
        return 5;
    }
}

void raiseRunError(int code, std::string_view fileName, std::string_view reason, const std::source_location& where) {
    throw RunError{code, placeNumber(where), std::string(fileName), std::string(reason)};
}

void raiseSystemError(int error, std::string_view fileName, const std::source_location& where) {
    raiseRunError(dosCodeForErrno(error), fileName, std::strerror(error), where);
}

}  // namespace console
