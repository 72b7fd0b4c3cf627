/*
 * Supplies the POSIX error text that tests expect for a missing file.
 */
#include <cerrno>
#include <cstring>

#include "support/scripted_platform.h"

namespace testing_support {

std::string missingFileReason() { return std::strerror(ENOENT); }

}  // namespace testing_support
