// An environment variable set or removed for the life of an object, then put back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class ScopedEnv {
public:
    // nullopt removes the variable.
    ScopedEnv(std::string name, const std::optional<std::string>& value) : key(std::move(name)) {
        if (const char* old = std::getenv(key.c_str())) previous = old;
        if (value)
            ::setenv(key.c_str(), value->c_str(), 1);
        else
            ::unsetenv(key.c_str());
    }
    ~ScopedEnv() {
        if (previous)
            ::setenv(key.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(key.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string key;
    std::optional<std::string> previous;
};

}  // namespace testing_support
