// Bytes sent to the terminal by our renderer against ncurses' doupdate for the same series of
// screens: salvari's start-up, its games window, the help box and the tip viewer in both sizes
// on real prose, each frame put through both. Prints a table; asserts nothing.
//
//   curses_bench [TERM ...]    default: xterm-256color screen-256color
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/terminal/renderer.h"
#include "curses_screen.h"
#include "measuring_backend.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

namespace {

using testing_support::FixtureDatabase;
using testing_support::TempDir;

struct Frame {
    console::ScreenGrid grid;
    console::CursorState cursor;
    std::string series;  // "" for the frames that only lead up to a series
};

// Keys from a script, each followed by a moment without a key so that the program shows the
// frame it leads to; every frame shown is kept under the series of the last key delivered.
class FrameRecorder final : public console::ConsoleBackend {
public:
    // firstSeries: what the frames before the first key are counted as.
    explicit FrameRecorder(std::string firstSeries) : current(std::move(firstSeries)) {}

    void keys(const std::string& label, std::string_view bytes, int times = 1) {
        for (int n = 0; n < times; ++n) script.push_back(Step{std::string(bytes), label});
    }
    std::vector<Frame> frames;

    void writeLineOutput(std::string_view) override {}
    void takeScreen() override {}
    void present(const console::ScreenGrid& grid, console::CursorState cursor) override {
        if (!frames.empty() && frames.back().grid == grid && frames.back().cursor == cursor) return;
        frames.push_back(Frame{grid, cursor, current});
    }
    void releaseScreen() override {}
    void finish(const console::ScreenGrid&, int) override {}
    std::optional<std::uint8_t> readKeyByte(int timeoutMs) override {
        if (pending.empty()) {
            if (idleNext) {
                idleNext = false;
                if (timeoutMs != 0) return readKeyByte(timeoutMs);
                return std::nullopt;
            }
            // A Ctrl+Break ends the program once the script is done.
            if (script.empty()) return std::uint8_t{3};
            pending = script.front().bytes;
            current = script.front().series;
            script.erase(script.begin());
        }
        auto byte = static_cast<std::uint8_t>(pending.front());
        pending.erase(pending.begin());
        if (pending.empty()) idleNext = true;
        return byte;
    }
    void beep() override {}
    void startTone(int) override {}
    void stopTone() override {}

private:
    struct Step {
        std::string bytes;
        std::string series;
    };
    std::vector<Step> script;
    std::string pending;
    std::string current;
    bool idleNext = true;
};

// Real prose: the GPL cut to 60 characters a line, 400 lines.
std::vector<std::string> proseLines() {
    std::ifstream text("/usr/share/common-licenses/GPL-3");
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 400 && std::getline(text, line);) lines.push_back(line.substr(0, 60));
    if (lines.size() < 400) {
        std::fprintf(stderr, "curses_bench: /usr/share/common-licenses/GPL-3 is missing or short\n");
        std::exit(1);
    }
    return lines;
}

// The games window of the bundled sample (109 games) and its help box.
std::vector<Frame> gamesWindowFrames() {
    TempDir dir;
    std::filesystem::copy(SAMPLE_DIR, dir.path(), std::filesystem::copy_options::recursive);
    FrameRecorder recorder("start-up");
    recorder.keys("games: Down, Up", console::keys::down, 20);
    recorder.keys("games: Down, Up", console::keys::up, 20);
    recorder.keys("games: PgDn", console::keys::pageDown, 5);
    recorder.keys("games: End", console::keys::end);
    recorder.keys("games: Home", console::keys::home);
    recorder.keys("help: open", console::keys::f1);
    recorder.keys("help: close", console::keys::esc);
    console::ScriptedClock clock;
    bench_support::runSalvari(recorder, clock, dir.path());
    return std::move(recorder.frames);
}

// The tip viewer on prose, text-sized or full-width.
std::vector<Frame> viewerFrames(bool textSized) {
    TempDir dir;
    FixtureDatabase db(dir);
    db.writeSettings({"", "", "", "", textSized ? "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO" : "", ""});
    db.writeIndex({"Lisenssit", "Doom", "Elite"});
    db.writeTipFile(1, proseLines());
    std::string mode = textSized ? "viewer, text-sized: " : "viewer, full-width: ";
    FrameRecorder recorder("");
    recorder.keys("", console::keys::enter);
    recorder.keys(mode + "Down", console::keys::down, 30);
    recorder.keys(mode + "Up", console::keys::up, 10);
    recorder.keys(mode + "PgDn", console::keys::pageDown, 5);
    recorder.keys(mode + "PgUp", console::keys::pageUp, 5);
    console::ScriptedClock clock;
    bench_support::runSalvari(recorder, clock, dir.path());
    return std::move(recorder.frames);
}

struct Totals {
    std::size_t ours = 0;
    std::size_t curses = 0;
    int frames = 0;
};

// Every frame through both; what they send summed by series, in the order series first appear.
void compare(const std::vector<Frame>& frames, const char* term, const console::TerminalCapabilities& capabilities,
             std::vector<std::pair<std::string, Totals>>& table) {
    console::Renderer renderer(console::RenderOptions{}, capabilities);
    CursesScreen curses(term);
    for (const Frame& frame : frames) {
        std::size_t ours = renderer.update(frame.grid, frame.cursor).size();
        // Taking the screen: the alternate screen and autowrap off, as the terminal backend sends.
        if (&frame == &frames.front()) ours += std::string_view("\x1b[?1049h\x1b[?7l").size();
        std::size_t theirs = curses.show(frame.grid, frame.cursor);
        if (frame.series.empty()) continue;
        auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == frame.series; });
        if (row == table.end()) row = table.insert(table.end(), {frame.series, Totals{}});
        row->second.ours += ours;
        row->second.curses += theirs;
        ++row->second.frames;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> terms;
    for (int i = 1; i < argc; ++i) terms.push_back(argv[i]);
    if (terms.empty()) terms = {"xterm-256color", "screen-256color"};
    std::vector<std::vector<Frame>> runs = {gamesWindowFrames(), viewerFrames(true), viewerFrames(false)};
    for (const char* term : terms) {
        std::string name(term);
        console::TerminfoEntry entry = console::readTerminfo(name);
        if (!entry.found) {
            std::fprintf(stderr, "curses_bench: no terminfo entry %s\n", term);
            return 1;
        }
        console::TerminalCapabilities capabilities = console::capabilitiesFor(name, entry, false, name.starts_with("screen"));
        std::vector<std::pair<std::string, Totals>> table;
        for (const auto& run : runs) compare(run, term, capabilities, table);
        std::printf("\nTERM=%s (%s%s%s)\n", term, capabilities.backgroundErase ? "bce " : "no bce ",
                    capabilities.eraseCharacters ? "ech " : "no ech ", capabilities.scrollByCount ? "SU/SD" : "no SU/SD");
        std::printf("%-32s %7s %10s %10s %7s\n", "series", "frames", "ours", "ncurses", "ratio");
        Totals all;
        for (const auto& [series, totals] : table) {
            std::printf("%-32s %7d %10zu %10zu %7.2f\n", series.c_str(), totals.frames, totals.ours, totals.curses,
                        static_cast<double>(totals.ours) / static_cast<double>(totals.curses));
            all.ours += totals.ours;
            all.curses += totals.curses;
            all.frames += totals.frames;
        }
        std::printf("%-32s %7d %10zu %10zu %7.2f\n", "all", all.frames, all.ours, all.curses,
                    static_cast<double>(all.ours) / static_cast<double>(all.curses));
    }
    return 0;
}
