// An environment variable set or removed for the life of an object, then put back.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

// The environment in UTF-8, on each system its own way (system_posix.cpp, system_windows.cpp).
std::optional<std::string> environmentValue(const std::string& name);
// nullopt removes the variable.
void setEnvironment(const std::string& name, const std::optional<std::string>& value);

class ScopedEnv {
public:
    // nullopt removes the variable.
    ScopedEnv(std::string name, const std::optional<std::string>& value)
        : key(std::move(name)), previous(environmentValue(key)) {
        setEnvironment(key, value);
    }
    ~ScopedEnv() { setEnvironment(key, previous); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string key;
    std::optional<std::string> previous;
};

}  // namespace testing_support
