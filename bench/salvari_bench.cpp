// The browser on a database of 500 games: start-up to the first frame, its memory, and what
// one Down in the games window sends to the terminal against the cells that changed.
#include <sys/resource.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "console/terminal/renderer.h"
#include "measuring_backend.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

using namespace testing_support;
using bench_support::fiveHundredGames;

namespace {

// The database is written once, before the timed loop. Each round then builds a new browser inside
// the run, so its construction and its reading of the files are part of the time.
void runToFirstFrame(benchmark::State& state, const std::vector<std::string>& settings) {
    ScriptedPlatform p;
    FixtureDatabase db(p.dir);
    db.writeSettings(settings);
    db.writeIndex(fiveHundredGames());
    for (auto _ : state) {
        // The first key read is a Ctrl+Break: the run ends right after the first frame.
        p.backend.ctrlBreak();
        int code = p.run([](console::Platform& platform) {
            auto browser = std::make_unique<salvari::Browser>(platform);
            browser->run();
        });
        // 255 is the exit code of a run ended by Ctrl+Break; with another code the time would not
        // be that of a start-up.
        if (code != 255) state.SkipWithError("the browser did not reach its first frame");
    }
    // The peak is that of the whole process so far, in KiB on Linux, so benchmarks run earlier in
    // it count too. sizeof covers the browser object itself, not heap memory it may own.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["browserStateBytes"] = sizeof(salvari::Browser);
    state.counters["processPeakRssKiB"] = static_cast<double>(usage.ru_maxrss);
}

void startToFirstFrameFileOrder(benchmark::State& state) { runToFirstFrame(state, {}); }
void startToFirstFrameAlphabetical(benchmark::State& state) {
    // The fourth settings line turns alphabetical order on, so the gap to the file-order run
    // includes the cost of sorting the 500 names.
    runToFirstFrame(state, {"ÄÄNET = ON", "", "", "AAKKOSJÄRJESTYS = ON"});
}
BENCHMARK(startToFirstFrameFileOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(startToFirstFrameAlphabetical)->Unit(benchmark::kMicrosecond);

// Keys from a list; Idle is a moment in which no key arrives. Every frame shown is kept.
class FrameRecorder final : public console::ConsoleBackend {
public:
    // Outside 0 to 255, so it cannot be mistaken for a key byte; this is why the script holds
    // ints.
    static constexpr int idle = -1;
    std::deque<int> script;
    std::vector<std::pair<console::ScreenGrid, console::CursorState>> frames;
    // Serves as an index too: frames[framesBeforeMark - 1] is the last frame before the mark,
    // frames[framesBeforeMark] the first after it.
    std::size_t framesBeforeMark = 0;
    // -1 never equals the delivered count, so no mark is set until a caller chooses one.
    int markAfter = -1;  // mark the frames shown before this many key bytes were delivered
    int delivered = 0;

    void writeLineOutput(std::string_view) override {}
    void takeScreen() override {}
    void present(const console::ScreenGrid& grid, console::CursorState cursor) override {
        frames.emplace_back(grid, cursor);
    }
    void releaseScreen() override {}
    void finish(const console::ScreenGrid&, int) override {}
    std::optional<std::uint8_t> readKeyByte(int timeoutMs) override {
        // Once the script is done a poll finds no key, but a wait gets Esc (27), so the program
        // can leave its windows and end.
        if (script.empty()) return timeoutMs == 0 ? std::nullopt : std::optional<std::uint8_t>(27);
        if (script.front() == idle) {
            // A poll leaves the idle entry in place; only a real wait uses it up. The keys behind
            // it therefore stay hidden until the program has stopped to wait, with its frame
            // already shown.
            if (timeoutMs != 0) script.pop_front();
            return std::nullopt;
        }
        // The count is compared before it grows, so the mark falls as the byte after the first
        // markAfter ones is handed out.
        if (delivered++ == markAfter) framesBeforeMark = frames.size();
        auto byte = static_cast<std::uint8_t>(script.front());
        script.pop_front();
        return byte;
    }
    void beep() override {}
    void startTone(int) override {}
    void stopTone() override {}
};

void downInTheGamesWindow(benchmark::State& state) {
    TempDir dir;
    FixtureDatabase(dir).writeIndex(fiveHundredGames());
    console::ScriptedClock clock;
    FrameRecorder recorder;
    // To position 250, a key that does nothing (the clock is written), then one Down.
    std::string keys = "O" + std::string(50, 'I');
    for (char c : keys) recorder.script.push_back(static_cast<unsigned char>(c));
    recorder.script.insert(recorder.script.end(), {FrameRecorder::idle, 'x', FrameRecorder::idle});
    // 51 bytes in `keys` and the 'x' make 52, so the mark is set when the 53rd byte, the 0 that
    // opens Down, is read.
    recorder.markAfter = static_cast<int>(keys.size()) + 1;
    // Down is a two-byte key, 0 and then 'P', with no idle between them so that they arrive as one
    // key.
    recorder.script.insert(recorder.script.end(), {0, 'P', FrameRecorder::idle});
    bench_support::runSalvari(recorder, clock, dir.path());
    // Frames are needed on both sides of the mark, or the two lookups below would fall outside the
    // vector.
    if (recorder.framesBeforeMark == 0 || recorder.framesBeforeMark >= recorder.frames.size()) {
        state.SkipWithError("no frames around the Down");
        return;
    }
    const auto& [before, cursorBefore] = recorder.frames[recorder.framesBeforeMark - 1];
    const auto& [after, cursorAfter] = recorder.frames[recorder.framesBeforeMark];
    std::string changedCellBytes;
    int changedCells = 0;
    for (int y = 1; y <= console::screenHeight; ++y)
        for (int x = 1; x <= console::screenWidth; ++x)
            if (!(before.at(x, y) == after.at(x, y))) {
                ++changedCells;
                // Collects only the characters of the changed cells, without cursor moves or
                // colours, as a yardstick for bytesSent.
                console::appendGlyph(changedCellBytes, after.at(x, y).ch, true);
            }
    std::size_t sent = 0;
    for (auto _ : state) {
        // A new renderer in each round paints `before` in full, then sends `after` as a change.
        // Both are timed, but only the second is counted in bytesSent.
        console::Renderer renderer(console::RenderOptions{});
        renderer.update(before, cursorBefore);
        std::string bytes = renderer.update(after, cursorAfter);
        sent = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["changedCells"] = changedCells;
    state.counters["changedCellGlyphBytes"] = static_cast<double>(changedCellBytes.size());
    state.counters["bytesSent"] = static_cast<double>(sent);
}
BENCHMARK(downInTheGamesWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
