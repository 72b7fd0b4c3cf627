// The commands of salvari-data: build, dump, check and text.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Runs one command line (without the program name). Exit codes: 0 done, 1 faults found
// (nothing written), 2 a wrong command line or a failing file system.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
