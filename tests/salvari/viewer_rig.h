// The tip viewer under test: a browser on the scripted console over a small database, run as
// the whole program and stopped by a Ctrl+Break queued after its keys, so that the screen shows
// the moment the last key was dealt with. A hook on the clock can change the program's state
// while it waits for a key, which shows whether a later pass repainted.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

namespace viewer_test {

class HookedClock final : public console::Clock {
public:
    explicit HookedClock(console::Clock& clock) : inner(clock) {}
    console::DateTime now() override {
        if (hook && hook()) hook = nullptr;
        return inner.now();
    }
    // Runs at each reading of the clock until it returns true.
    std::function<bool()> hook;

private:
    console::Clock& inner;
};

enum class Size { TextSized, FullWidth };

inline const std::vector<std::string> gameNames = {"Alpha", "Bubble", "Castle", "Doom",  "Elite",
                                                   "Frogger", "Galaxy", "Hunter", "Ikari"};

// Lines "rivi 1" .. "rivi <count>".
inline std::vector<std::string> numberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("rivi " + std::to_string(i));
    return lines;
}

// Lines of the given lengths, each "<line number>" padded with dots.
inline std::vector<std::string> linesOfWidths(const std::vector<int>& widths) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        std::string line = std::to_string(i + 1);
        line.resize(static_cast<std::size_t>(widths[i]), '.');
        lines.push_back(line);
    }
    return lines;
}

struct ViewerRig {
    testing_support::ScriptedPlatform sp;
    testing_support::FixtureDatabase db{sp.dir};
    HookedClock clock{sp.clock};
    console::Platform platform{sp.console, sp.files, clock, sp.printer};
    std::unique_ptr<salvari::Browser> browser = std::make_unique<salvari::Browser>(platform);

    explicit ViewerRig(Size size, bool click = false) {
        db.writeSettings({click ? "ÄÄNET = ON" : "", "PELIT_IKKUNA_VÄRI = 5", "NÄYTÄ_PELI_IKKUNA_VÄRI = 2", "",
                          size == Size::TextSized ? "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO" : "", ""});
        db.writeIndex(gameNames);
    }

    // The whole program with these key bytes, then Ctrl+Break; the exit code.
    int run(std::string_view keys) {
        sp.backend.press(keys).ctrlBreak();
        return sp.run([this](console::Platform&) { browser->run(); });
    }

    std::string row(int y) const { return sp.row(y); }
    std::string text(int fromX, int toX, int y) const { return sp.text(fromX, toX, y); }
    int foreground(int x, int y) const { return sp.foreground(x, y); }
    int background(int x, int y) const { return sp.background(x, y); }
    const console::ScreenGrid& screen() const { return sp.console.screen(); }
};

// Two screens look the same: the same characters and colours, except that the foreground of a
// blank shows nothing. Names the first cell of each row that differs.
inline ::testing::AssertionResult looksTheSame(const console::ScreenGrid& actual, const console::ScreenGrid& expected,
                                                int fromRow = 1, int toRow = 25) {
    std::string differences;
    for (int y = fromRow; y <= toRow; ++y) {
        for (int x = 1; x <= 80; ++x) {
            const console::Cell a = actual.at(x, y), e = expected.at(x, y);
            const bool same = a.ch == ' ' && e.ch == ' '
                                  ? console::backgroundOf(a.attr) == console::backgroundOf(e.attr)
                                  : a == e;
            if (same) continue;
            differences += "\n  row " + std::to_string(y) + " from column " + std::to_string(x) + ": \"" +
                           actual.rowText(y) + "\" where \"" + expected.rowText(y) + "\" was expected";
            break;
        }
    }
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screens differ:" << differences;
}

// n times the UTF-8 text s.
inline std::string times(int n, std::string_view s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace viewer_test
