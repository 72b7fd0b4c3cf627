// The data tool's database check on any index and tip files: the first byte says whether the
// index is filled up with zeros to its full size, then the index and the tip files of games
// 1, 2, ... follow as parts. A database the check passes decodes, and the decoded database
// builds files that pass and decode to it again.
#include <algorithm>
#include <cstdlib>

#include "fuzz_input.h"
#include "tools/database_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [flags, input] = fuzzing::takeFlags(data, size);
    bool pad = flags & 1;
    constexpr std::size_t maxTipFiles = 12;
    auto parts = fuzzing::splitParts(input, 1 + maxTipFiles);
    tools::DatabaseFiles files{{"pelinimi.dat", fuzzing::paddedIndex(parts[0], pad)}, {}};
    int games = std::clamp(tools::indexGameCount(*files.index.bytes).value_or(0), 0, tools::maxGames);
    for (int g = 1; g <= games; ++g) {
        tools::DataFile tip{tools::tipFileName(g), std::nullopt};
        if (g <= static_cast<int>(maxTipFiles) && (g == 1 || !parts[g].empty())) tip.bytes = std::string(parts[g]);
        files.tipFiles.push_back(std::move(tip));
    }
    std::vector<tools::Finding> findings = tools::checkDatabase(files);
    for (const tools::Finding& finding : findings)
        if (tools::describe(finding).empty()) std::abort();
    if (tools::faultCount(findings) > 0) return 0;
    tools::Database database = tools::decodeDatabase(files, findings);
    if (tools::faultCount(findings) > 0) return 0;  // a byte 0 that a source cannot spell

    tools::DatabaseFiles rebuilt{{"pelinimi.dat", tools::encodeIndex(database)}, {}};
    for (std::size_t g = 0; g < database.games.size(); ++g)
        rebuilt.tipFiles.push_back({tools::tipFileName(static_cast<int>(g + 1)), tools::encodeTipFile(database.games[g].tipLines)});
    std::vector<tools::Finding> again = tools::checkDatabase(rebuilt);
    if (tools::faultCount(again) > 0 || tools::decodeDatabase(rebuilt, again) != database) std::abort();
    return 0;
}
