// The alphabetical order of the games by the first character of their names, and the tip
// file name of the current game: both go through the scratch file salvari.tmp and use what
// is read back.
#include <algorithm>
#include <array>

#include "browser.h"
#include "console/dos_files.h"

namespace salvari {

namespace {

// What an empty line reads back as: its line end.
constexpr std::uint8_t emptyLineCode = 13;

}  // namespace

std::vector<std::int16_t> alphabeticalOrder(std::span<const std::uint8_t> firstCharacters) {
    std::array<std::uint8_t, maxGames> upper{};
    const std::size_t count = std::min<std::size_t>(firstCharacters.size(), maxGames);
    for (std::size_t j = 0; j < count; ++j) upper[j] = upperCase(firstCharacters[j]);
    std::vector<std::int16_t> order;
    for (int code = 1; code <= 255; ++code) {
        if (code == emptyLineCode) continue;
        for (std::size_t j = 0; j < count; ++j)
            if (upper[j] == code) order.push_back(static_cast<std::int16_t>(j + 1));
    }
    return order;
}

void Browser::buildAlphaOrder() {
    console::TextFile scratch;
    scratch.create(files, scratchFile);
    for (int game = 1; game <= maxGames; ++game) {
        scratch.write(gameNames[game].view());
        scratch.writeLine();
    }
    scratch.close();

    std::array<std::uint8_t, maxGames> first{};
    std::size_t lines = 0;
    scratch.openRead(files, scratchFile);
    while (lines < first.size() && !scratch.endOfFile()) {
        first[lines++] = scratch.readChar();
        scratch.readLine(0);
    }
    scratch.close();

    // Positions after the last one filled keep what they hold.
    const std::vector<std::int16_t> order = alphabeticalOrder(std::span(first.data(), lines));
    std::copy(order.begin(), order.end(), alphaIndex.begin() + 1);
}

void Browser::buildTipFileName() {
    const int game = orderMode == 1 ? gameAtPosition(currentGame) : currentGame;
    console::TextFile scratch;
    scratch.create(files, scratchFile);
    scratch.write("peli");
    scratch.writeNumber(game);
    scratch.write(".vkt");
    scratch.close();
    // Read back, the name is cut to ten characters: "peli123.vk" from game 100 on.
    scratch.openRead(files, scratchFile);
    scratch.readLine(currentTipFileName());
    scratch.close();
}

}  // namespace salvari
