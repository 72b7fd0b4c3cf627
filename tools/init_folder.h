// `salvari-data init`: a working folder for salvari and revoza, copied from the sample
// database that is installed (or built) beside the programs.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace tools {

// The running program's own file, symbolic links resolved; empty where the system does not say.
std::filesystem::path runningExecutable();

// The sample folder that belongs with this executable: installed, bin/../share/<package>/sample
// (the same relative path for any prefix or scratch root); built, bin/../sample. A folder
// counts only when it holds asetus.cfg, salvari.txt and data/ with the game index.
std::optional<std::filesystem::path> findSample(const std::filesystem::path& executable);

// How the user starts program (a file beside executable) from a shell: its bare name when
// PATH finds that same file, otherwise its path; quoted where a shell needs it.
std::string commandFor(const std::filesystem::path& executable, const std::string& program);

// Copies asetus.cfg, salvari.txt and data/ from the sample into folder (made when missing). Nothing is replaced: a
// file already there, or one that differs only in letter case, is reported and then nothing
// is written at all (exit code 1). A failed copy takes back what this run wrote (exit code 2).
int initFolder(const std::filesystem::path& executable, const std::filesystem::path& folder, std::ostream& out,
               std::ostream& err);

}  // namespace tools
