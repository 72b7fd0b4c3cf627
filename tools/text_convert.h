// A UTF-8 text (LF or CR LF line ends) as a code page 437 text with CR LF line ends, for the
// manual and the settings file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace tools {

struct ConvertedText {
    std::string bytes;
    std::vector<Finding> findings;  // faults at "file:line:column"
};

// A final line without a line end stays without one. Besides what lineToCp437 refuses, the
// characters that would become CR, LF or Ctrl+Z (♪ ◙ →) are faults: a DOS text file would
// break its line there or end.
ConvertedText convertText(std::string_view utf8, std::string_view fileName);

}  // namespace tools
