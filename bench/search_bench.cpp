// The name search over 500 games: the scan alone, and a whole search typed into the running
// browser, with the time from Enter to the finished screen and the bytes the terminal gets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/scripted_backend.h"
#include "measuring_backend.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

namespace {

using bench_support::fiveHundredGames;
using bench_support::MeasuredBrowser;
using testing_support::FixtureDatabase;
using testing_support::TempDir;

// matchNames on its own: the scratch file written and read back, 500 progress lines drawn.
void BM_MatchFiveHundredNames(benchmark::State& state) {
    testing_support::ScriptedPlatform p;
    FixtureDatabase(p.dir).writeIndex(fiveHundredGames());
    auto browser = std::make_unique<salvari::Browser>(p.platform);
    browser->loadGameIndex();
    browser->searchText.assign("TOINEN");
    browser->searchLen = 6;
    for (auto _ : state) {
        browser->matchNames();
        benchmark::DoNotOptimize(browser->matchCount);
    }
    state.counters["matches"] = browser->matchCount - 1;
}
BENCHMARK(BM_MatchFiveHundredNames)->Unit(benchmark::kMicrosecond);

// "e", the text, a pause, Enter and a pause: what reaches the terminal between Enter and the
// next key is the search's whole output.
void searchInTheBrowser(benchmark::State& state, const std::string& typed) {
    TempDir dir;
    FixtureDatabase(dir).writeIndex(fiveHundredGames());
    std::size_t sent = 0, glyphBytes = 0;
    long cells = 0, updatesAfterEnter = 0;
    double enterToScreenUs = 0;
    for (auto _ : state) {
        MeasuredBrowser salvari(dir.path());
        salvari.keys.press("e").pause(1).press(typed).pause(1).press(console::keys::enter).pause(1).ctrlBreak();
        salvari.run();
        const auto& backend = salvari.backend;
        const int enterIndex = 1 + static_cast<int>(typed.size()) + 1;
        bool first = true;
        for (const auto& update : backend.updates) {
            if (update.keysBefore != enterIndex) continue;
            ++updatesAfterEnter;
            if (std::exchange(first, false))
                enterToScreenUs +=
                    std::chrono::duration<double, std::micro>(update.at - backend.keyTimes[enterIndex - 1]).count();
            sent += update.sentBytes;
            cells += update.changedCells;
            glyphBytes += update.changedGlyphBytes;
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["updates_after_enter"] = static_cast<double>(updatesAfterEnter) / runs;
    state.counters["sent_bytes"] = static_cast<double>(sent) / runs;
    state.counters["changed_cells"] = static_cast<double>(cells) / runs;
    state.counters["changed_glyph_bytes"] = static_cast<double>(glyphBytes) / runs;
    state.counters["enter_to_screen_us"] = enterToScreenUs / runs;
}

void BM_SearchWithMatches(benchmark::State& state) { searchInTheBrowser(state, "toinen"); }
void BM_SearchNotFound(benchmark::State& state) { searchInTheBrowser(state, "zzz"); }
BENCHMARK(BM_SearchWithMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNotFound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
