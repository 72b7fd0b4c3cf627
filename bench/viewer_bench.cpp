// The tip viewer's cost: bytes sent to the terminal for each line scrolled in both size modes,
// beside the bytes of the cells that changed, and the time to load a 400-record tip file.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "console/terminal/renderer.h"
#include "console/scripted_backend.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

namespace {

using testing_support::FixtureDatabase;
using testing_support::TempDir;

// The scripted keys and clock, with every update of the screen put through the terminal's
// renderer and measured against the cells that changed since the last one.
class MeasuringBackend final : public console::ConsoleBackend {
public:
    explicit MeasuringBackend(console::ScriptedBackend& keys) : inner(keys) {}

    struct Update {
        std::size_t sentBytes;
        int changedCells;
        std::size_t changedGlyphBytes;
    };
    std::vector<Update> updates;

    void writeLineOutput(std::string_view cp437) override { inner.writeLineOutput(cp437); }
    void takeScreen() override { renderer.invalidate(); }
    void present(const console::ScreenGrid& grid, console::CursorState cursor) override {
        const std::string sent = renderer.update(grid, cursor);
        if (sent.empty()) return;
        Update update{sent.size(), 0, 0};
        std::string glyph;
        for (int y = 1; y <= console::screenHeight; ++y) {
            for (int x = 1; x <= console::screenWidth; ++x) {
                if (grid.at(x, y) == shown.at(x, y)) continue;
                ++update.changedCells;
                glyph.clear();
                console::appendGlyph(glyph, grid.at(x, y).ch, true);
                update.changedGlyphBytes += glyph.size();
            }
        }
        shown = grid;
        updates.push_back(update);
    }
    void releaseScreen() override {}
    void finish(const console::ScreenGrid&, int) override {}
    std::optional<std::uint8_t> readKeyByte(int timeoutMs) override { return inner.readKeyByte(timeoutMs); }
    void beep() override {}
    void startTone(int) override {}
    void stopTone() override {}

private:
    console::ScriptedBackend& inner;
    console::Renderer renderer{console::RenderOptions{}};
    console::ScreenGrid shown;
};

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
        console::ScriptedClock clock;
        console::ScriptedBackend keys(clock);
        MeasuringBackend backend(keys);
        console::TextConsole console(backend);
        console::FileSystem files(dir.path());
        testing_support::RecordingPrinter printer;
        console::Platform platform{console, files, clock, printer};
        keys.press(console::keys::enter).pause(1);
        for (int i = 0; i < lines; ++i) keys.press(console::keys::down).pause(1);
        keys.ctrlBreak();
        std::ostringstream out, err;
        console::runProgram("salvari", platform, [](console::Platform& p) {
            auto browser = std::make_unique<salvari::Browser>(p);
            browser->run();
        }, out, err);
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
