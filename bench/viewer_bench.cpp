// The tip viewer's cost: bytes sent to the terminal for each line scrolled in both size modes,
// beside the bytes of the cells that changed, and the time to load a 400-record tip file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "console/scripted_backend.h"
#include "measuring_backend.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

namespace {

using testing_support::FixtureDatabase;
using testing_support::TempDir;

using bench_support::MeasuredBrowser;

std::vector<std::string> tipLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        std::string line = "Vinkki " + std::to_string(i) + ": ";
        while (line.size() < 40 + static_cast<std::size_t>(i % 30)) line += "koodi ";
        lines.push_back(line);
    }
    return lines;
}

void writeDatabase(const TempDir& dir, bool textSized) {
    FixtureDatabase db(dir);
    db.writeSettings({"", "", "", "", textSized ? "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO" : "", ""});
    db.writeIndex({"Doom", "Elite", "Frogger"});
    db.writeTipFile(1, tipLines(300));
}

// Opens the tips of the first game and scrolls down `lines` lines, one idle wait after each,
// so that each line scrolled is one update of the terminal.
void scrollDown(benchmark::State& state, bool textSized) {
    const int lines = 100;
    std::size_t sent = 0, glyphBytes = 0;
    long cells = 0;
    for (auto _ : state) {
        TempDir dir;
        writeDatabase(dir, textSized);
        MeasuredBrowser salvari(dir.path());
        salvari.keys.press(console::keys::enter).pause(1);
        for (int i = 0; i < lines; ++i) salvari.keys.press(console::keys::down).pause(1);
        salvari.keys.ctrlBreak();
        salvari.run();
        const auto& backend = salvari.backend;
        // The updates before the last `lines` ones opened the program and the viewer.
        if (backend.updates.size() < static_cast<std::size_t>(lines)) {
            state.SkipWithError("fewer updates than lines scrolled");
            return;
        }
        for (auto it = backend.updates.end() - lines; it != backend.updates.end(); ++it) {
            sent += it->sentBytes;
            cells += it->changedCells;
            glyphBytes += it->changedGlyphBytes;
        }
    }
    const double scrolled = static_cast<double>(state.iterations()) * lines;
    state.counters["sent_bytes_per_line"] = static_cast<double>(sent) / scrolled;
    state.counters["changed_cells_per_line"] = static_cast<double>(cells) / scrolled;
    state.counters["changed_glyph_bytes_per_line"] = static_cast<double>(glyphBytes) / scrolled;
}

void BM_ScrollTextSized(benchmark::State& state) { scrollDown(state, true); }
void BM_ScrollFullWidth(benchmark::State& state) { scrollDown(state, false); }
BENCHMARK(BM_ScrollTextSized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFullWidth)->Unit(benchmark::kMillisecond);

void BM_LoadFourHundredRecords(benchmark::State& state) {
    TempDir dir;
    FixtureDatabase(dir).writeTipFile(1, tipLines(400));
    console::ScriptedClock clock;
    console::ScriptedBackend keys(clock);
    console::TextConsole console(keys);
    console::FileSystem files(dir.path());
    testing_support::RecordingPrinter printer;
    console::Platform platform{console, files, clock, printer};
    auto browser = std::make_unique<salvari::Browser>(platform);
    browser->sizeMode = 1;
    browser->currentGame = 1;
    browser->tipFileNames[1].assign("peli1.vkt");
    for (auto _ : state) {
        browser->loadTipFile();
        benchmark::DoNotOptimize(browser->tipLineCount);
    }
    state.counters["lines"] = browser->tipLineCount;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 400 * salvari::tipRecordSize);
}
BENCHMARK(BM_LoadFourHundredRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
