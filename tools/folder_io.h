// Database folders and files on disk: names matched ignoring letter case (a database copied
// from a DOS disk spells DATA\PELI7.VKT), and writes that never leave anything half-written.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database_check.h"

namespace tools {

// A failure of the file system, with the path and the system's reason.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file's bytes, or nullopt when there is no such file; other failures raise ToolError.
std::optional<std::string> readFile(const std::filesystem::path& path);

// The entry of dir whose name equals name ignoring ASCII letter case (the exact spelling
// first), or dir / name when there is none.
std::filesystem::path findEntry(const std::filesystem::path& dir, std::string_view name);

DatabaseFiles readDatabaseFiles(const std::filesystem::path& folder);

// Writes a temporary file beside the target and renames it into place.
void replaceFile(const std::filesystem::path& path, std::string_view bytes);

using NamedFile = std::pair<std::string, std::string>;

// Makes folder/data hold exactly these files: they are written to a new folder beside it,
// which then takes the old one's place. An existing data folder that holds anything but
// an index and tip files is left alone (ToolError), so that nothing of the user's is lost.
void replaceDataFolder(const std::filesystem::path& folder, const std::vector<NamedFile>& files);

}  // namespace tools
