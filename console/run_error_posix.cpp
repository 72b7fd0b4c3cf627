// The DOS failure numbers of POSIX errors (errno).
#include <cerrno>
#include <cstring>

#include "run_error.h"

namespace console {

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
    // An errno not listed above shares 5 with the permission errors, so the number alone cannot
    // tell them apart; the reason text can.
    default:
        return 5;
    }
}

void raiseSystemError(int error, std::string_view fileName, const std::source_location& where) {
    // raiseRunError copies the strerror text into the exception, so a later strerror call cannot
    // change it.
    raiseRunError(dosCodeForErrno(error), fileName, std::strerror(error), where);
}

}  // namespace console
