// The commands of salvari-data: build, dump, check, text and init.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Runs one command line (without the program name). Exit codes: 0 done, 1 faults found
// (nothing written), 2 a wrong command line or a failing file system. `init` looks for the
// sample beside executable (the program's own file).
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::filesystem::path& executable = {});

}  // namespace tools
