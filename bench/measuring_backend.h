// A backend for whole-program benchmarks: keys and clock from the scripted backend, every
// update of the screen put through the terminal's renderer and measured against the cells
// that changed since the last one, with the key bytes delivered before it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/code_page.h"
#include "console/platform.h"
#include "console/scripted_backend.h"
#include "console/terminal/renderer.h"
#include "salvari/browser.h"
#include "support/scripted_platform.h"

namespace bench_support {

class MeasuringBackend final : public console::ConsoleBackend {
public:
    explicit MeasuringBackend(console::ScriptedBackend& keys) : inner(keys) {}

    struct Update {
        std::size_t sentBytes;
        int changedCells;
        std::size_t changedGlyphBytes;
        int keysBefore;  // key bytes delivered before the update
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Update> updates;
    int delivered = 0;
    std::vector<std::chrono::steady_clock::time_point> keyTimes;  // when each key byte was read

    void writeLineOutput(std::string_view cp437) override { inner.writeLineOutput(cp437); }
    void takeScreen() override { renderer.invalidate(); }
    void present(const console::ScreenGrid& grid, console::CursorState cursor) override {
        const std::string sent = renderer.update(grid, cursor);
        if (sent.empty()) return;
        Update update{sent.size(), 0, 0, delivered, std::chrono::steady_clock::now()};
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
    std::optional<std::uint8_t> readKeyByte(int timeoutMs) override {
        auto byte = inner.readKeyByte(timeoutMs);
        if (byte) {
            ++delivered;
            keyTimes.push_back(std::chrono::steady_clock::now());
        }
        return byte;
    }
    void beep() override {}
    void startTone(int) override {}
    void stopTone() override {}

private:
    console::ScriptedBackend& inner;
    console::Renderer renderer{console::RenderOptions{}};
    console::ScreenGrid shown;
};

// 500 game names, every third one starting "Toinen peli", the others "Peli numero".
inline std::vector<std::string> fiveHundredGames() {
    std::vector<std::string> names;
    for (int g = 1; g <= 500; ++g) names.push_back((g % 3 ? "Peli numero " : "Toinen peli ") + std::to_string(g));
    return names;
}

// Salvari run to its end in `workingDirectory`, its screen on `backend` and its time from `clock`.
inline void runSalvari(console::ConsoleBackend& backend, console::Clock& clock,
                       const std::filesystem::path& workingDirectory) {
    console::TextConsole screen(backend);
    console::FileSystem files(workingDirectory);
    testing_support::RecordingPrinter printer;
    console::Platform platform{screen, files, clock, printer};
    std::ostringstream out, err;
    console::runProgram("salvari", platform, [](console::Platform& p) {
        auto browser = std::make_unique<salvari::Browser>(p);
        browser->run();
    }, out, err);
}

// The whole browser in a working directory, its keys queued on `keys` beforehand and every
// update measured by `backend`.
struct MeasuredBrowser {
    explicit MeasuredBrowser(std::filesystem::path workingDirectory) : folder(std::move(workingDirectory)) {}

    void run() { runSalvari(backend, clock, folder); }

    std::filesystem::path folder;
    console::ScriptedClock clock;
    console::ScriptedBackend keys{clock};
    MeasuringBackend backend{keys};
};

}  // namespace bench_support
