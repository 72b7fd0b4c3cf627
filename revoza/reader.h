// The reader: its program-wide state, zero at start, and its routines, defined in
// loading.cpp (command line, loading, the closing lines) and page.cpp (bars and scrolling).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/short_string.h"

namespace revoza {

using console::ShortString;

constexpr int maxReaderLines = 500;
constexpr int readerLineWidth = 78;

// The file argument of a command line whose arguments (argv[1..], UTF-8 from the shell) are
// given: the first run of characters above the blank, as code page 437; empty without one.
std::string commandLineArgument(std::span<const char* const> arguments);

struct Reader {
    explicit Reader(console::Platform& platform) : console(platform.console), files(platform.files) {}

    console::TextConsole& console;
    console::FileSystem& files;

    ShortString<12> readerFileName;
    std::array<ShortString<readerLineWidth>, maxReaderLines + 1> readerLines{};  // 1..readerLineCount
    std::int16_t readerLineCount = 0;
    std::int16_t readerCurrent = 0;  // the line shown on the middle row 13
    std::int16_t barRow = 0;
    std::uint8_t lastKey = 0;

    // loading.cpp
    // The program for the file argument (empty: the manual): load, show, closing lines.
    void run(std::string_view argument);
    void loadTextFile();

    // page.cpp
    void drawReaderBar();
    void runReader();
};

}  // namespace revoza
