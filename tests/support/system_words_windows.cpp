/*
 * Supplies the Windows error text that tests expect for a missing file.
 */
#include <windows.h>

#include "console/windows_system.h"
#include "support/scripted_platform.h"

namespace testing_support {

std::string missingFileReason() { return console::windows::errorText(ERROR_FILE_NOT_FOUND); }

}  // namespace testing_support
