/*
 * Gives tests the POSIX wording for a missing file and access to environment variables, where
 * nullopt stands for an unset one.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/scoped_env.h"
#include "support/scripted_platform.h"

namespace testing_support {

std::string missingFileReason() { return std::strerror(ENOENT); }

std::optional<std::string> environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // The text is copied, since a later setenv may invalidate getenv's pointer.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

}  // namespace testing_support
