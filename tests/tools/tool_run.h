// Running the data tool in a test, and what it leaves in a folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/source_format.h"

namespace tool_run {

namespace fs = std::filesystem;

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

inline ToolRun tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = tools::runTool(args, out, err);
    return {code, out.str(), err.str()};
}

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under a folder with its bytes, by relative path.
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).generic_string();
        files[name] = entry.is_regular_file() ? slurp(entry.path()) : "<folder>";
    }
    return files;
}

inline std::string sourceOf(int games) {
    std::string source(tools::sourceHeader);
    for (int g = 1; g <= games; ++g) source += "\n= Peli " + std::to_string(g) + "\nVinkki " + std::to_string(g) + "\n";
    return source;
}

}  // namespace tool_run
