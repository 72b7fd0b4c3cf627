// The data tool's source parser on any text. A source without faults must build a database
// within its limits that formats back to a source giving the same database, and whose built
// files pass the database check and decode to it again.
#include <cstdlib>

#include "fuzz_input.h"
#include "tools/database_check.h"
#include "tools/source_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tools::ParsedSource parsed = tools::parseSource(fuzzing::asView(data, size), "pelit.txt");
    if (tools::faultCount(parsed.findings) > 0) return 0;
    const tools::Database& database = parsed.database;
    if (database.games.empty() || database.games.size() > tools::maxGames) std::abort();

    tools::ParsedSource again = tools::parseSource(tools::formatSource(database), "again.txt");
    if (tools::faultCount(again.findings) > 0 || again.database != database) std::abort();

    tools::DatabaseFiles files{{"pelinimi.dat", tools::encodeIndex(database)}, {}};
    for (std::size_t g = 0; g < database.games.size(); ++g)
        files.tipFiles.push_back({tools::tipFileName(static_cast<int>(g + 1)), tools::encodeTipFile(database.games[g].tipLines)});
    std::vector<tools::Finding> findings = tools::checkDatabase(files);
    if (tools::faultCount(findings) > 0) std::abort();
    if (tools::decodeDatabase(files, findings) != database || tools::faultCount(findings) > 0) std::abort();
    return 0;
}
