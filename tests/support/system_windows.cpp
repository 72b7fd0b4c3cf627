/*
 * Gives tests the Windows wording for a missing file and access to environment variables through
 * the wide-character calls, where nullopt stands for an unset one.
 */
#include <windows.h>

#include "console/windows_system.h"
#include "support/scoped_env.h"
#include "support/scripted_platform.h"

namespace testing_support {

std::string missingFileReason() { return console::windows::errorText(ERROR_FILE_NOT_FOUND); }

std::optional<std::string> environmentValue(const std::string& name) {
    std::wstring wideName = console::windows::widen(name);
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring value(length, L'\0');
    // The first call counts the closing null, the second does not: "abc" gives 4, then 3.
    value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), length));
    return console::windows::narrow(value);
}

void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    SetEnvironmentVariableW(console::windows::widen(name).c_str(),
                            value ? console::windows::widen(*value).c_str() : nullptr);
}

}  // namespace testing_support
