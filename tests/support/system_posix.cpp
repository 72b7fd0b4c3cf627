#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/scripted_platform.h"

namespace testing_support {

std::string missingFileReason() { return std::strerror(ENOENT); }

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setEnvironment(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

}  // namespace testing_support
