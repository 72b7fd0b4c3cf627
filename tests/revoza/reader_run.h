// The whole reader on the scripted console, run as its main runs it, with the page it showed
// last kept for assertions (textMode(3) blanks the live screen before the program ends).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "console/screen_grid.h"
#include "revoza/reader.h"
#include "support/scripted_platform.h"

namespace revoza_test {

struct ReaderRun : testing_support::ScriptedPlatform {
    std::unique_ptr<revoza::Reader> reader;

    // Runs revoza with the command-line arguments argv[1..]; returns the exit code.
    int start(const std::vector<std::string>& arguments = {}) {
        std::vector<const char*> argv;
        for (const auto& argument : arguments) argv.push_back(argument.c_str());
        return run([&](console::Platform& given) {
            reader = std::make_unique<revoza::Reader>(given);
            reader->run(revoza::commandLineArgument(argv));
        });
    }

    // The page as the user last saw it, while the program waited for a key.
    std::string shown(int y) const { return backend.lastPresented.rowText(y); }
    std::string shownText(int fromX, int toX, int y) const {
        std::string text;
        for (int x = fromX; x <= toX; ++x)
            console::appendUtf8(text, console::displayGlyph(backend.lastPresented.at(x, y).ch));
        return text;
    }
    int shownForeground(int x, int y) const { return console::foregroundOf(backend.lastPresented.at(x, y).attr); }
    int shownBackground(int x, int y) const { return console::backgroundOf(backend.lastPresented.at(x, y).attr); }
};

inline std::string repeat(int count, const std::string& piece) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// A file of `count` lines "rivi 1" .. "rivi <count>", each ended with CR LF.
inline std::string numberedLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "rivi " + std::to_string(n) + "\r\n";
    return text;
}

}  // namespace revoza_test
