// The plain UTF-8 source of a tips database that a person writes and edits, and its
// conversion to and from the database in memory. The format is described by sourceHeader,
// the comment block that a dump writes at the top of every source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace tools {

extern const std::string_view sourceHeader;

struct ParsedSource {
    Database database;
    std::vector<Finding> findings;  // places are "file:line" or "file:line:column"
};

ParsedSource parseSource(std::string_view text, std::string_view fileName);

// The source of a database: the header, then each game after an empty line. A source in
// this form parses back to the same database and formats back to the same text.
std::string formatSource(const Database& database);

// One UTF-8 line as code page 437 bytes. A fault (an invalid sequence, a control character,
// a character that code page 437 lacks) is added to findings with the place prefix and the
// 1-based column; the result is then incomplete.
std::string lineToCp437(std::string_view utf8, const std::string& place, std::vector<Finding>& findings);

}  // namespace tools
