// The whole browser on a fuzzed working directory and key script. The first byte: bit 0
// fills the index up to its full size, bit 1 leaves asetus.cfg out, bit 2 the index; then the
// parts asetus.cfg, data/pelinimi.dat, the key script and the tip files of games 1, 2, ...
#include "program_run.h"
#include "support/fixture_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [flags, input] = fuzzing::takeFlags(data, size);
    constexpr std::size_t maxTipFiles = 8;
    auto parts = fuzzing::splitParts(input, 3 + maxTipFiles);
    testing_support::ScriptedPlatform p;
    if (!(flags & 2)) p.dir.writeFile("asetus.cfg", parts[0]);
    if (!(flags & 4)) p.dir.writeFile("data/pelinimi.dat", fuzzing::paddedIndex(parts[1], flags & 1));
    for (std::size_t g = 1; g <= maxTipFiles; ++g)
        if (g == 1 || !parts[2 + g].empty())
            p.dir.writeFile("data/" + testing_support::tipFileName(static_cast<int>(g)), parts[2 + g]);
    fuzzing::pressScript(p.backend, parts[2]);
    fuzzing::runSalvari(p);
    return 0;
}
