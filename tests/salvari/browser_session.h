// Running the browser, whole or one routine at a time, on the scripted console.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/code_page.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

namespace testing_support {

// The whole program from start-up; returns its exit code.
inline int runBrowser(ScriptedPlatform& p) {
    return p.run([](console::Platform& platform) {
        auto browser = std::make_unique<salvari::Browser>(platform);
        browser->run();
    });
}

// A fresh browser state on the platform, handed to the body; returns the exit code.
inline int withBrowser(ScriptedPlatform& p, const std::function<void(salvari::Browser&)>& body) {
    return p.run([&](console::Platform& platform) {
        auto browser = std::make_unique<salvari::Browser>(platform);
        body(*browser);
    });
}

// The screen as the program last showed it while it waited for a key (the last wait before
// the farewell box, in a whole run).
inline std::string shownRow(const ScriptedPlatform& p, int y) { return p.backend.lastPresented.rowText(y); }
inline std::string shownText(const ScriptedPlatform& p, int fromX, int toX, int y) {
    std::string out;
    for (int x = fromX; x <= toX; ++x)
        console::appendUtf8(out, console::displayGlyph(p.backend.lastPresented.at(x, y).ch));
    return out;
}
inline const console::Cell& shownCell(const ScriptedPlatform& p, int x, int y) {
    return p.backend.lastPresented.at(x, y);
}

// A text repeated n times.
inline std::string times(int n, const std::string& piece) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

}  // namespace testing_support
