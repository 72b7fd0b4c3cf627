// The in-memory 80 x 25 text screen: a code page 437 byte and a DOS attribute per cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

constexpr int screenWidth = 80;
constexpr int screenHeight = 25;

// The DOS colour numbers; 8 to 15 are the bright foregrounds.
namespace colour {
constexpr int black = 0;
constexpr int blue = 1;
constexpr int green = 2;
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int magenta = 5;
constexpr int brown = 6;
constexpr int lightGrey = 7;
}  // namespace colour

// Attribute byte: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t makeAttr(int foreground, int background, bool blink = false) {
    return static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) | (blink ? 0x80 : 0));
}
constexpr int foregroundOf(std::uint8_t attr) { return attr & 15; }
constexpr int backgroundOf(std::uint8_t attr) { return (attr >> 4) & 7; }
constexpr bool blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorState {
    int x = 1;
    int y = 1;
    bool visible = true;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

struct ScreenGrid {
    std::array<Cell, screenWidth * screenHeight> cells{};

    // (column, row), 1-based.
    Cell& at(int x, int y) { return cells[(y - 1) * screenWidth + (x - 1)]; }
    const Cell& at(int x, int y) const { return cells[(y - 1) * screenWidth + (x - 1)]; }
    void fill(Cell blank) { cells.fill(blank); }
    // Row y as UTF-8, each cell as it shows (displayGlyph), trailing blanks kept.
    std::string rowText(int y) const;
    friend bool operator==(const ScreenGrid&, const ScreenGrid&) = default;
};

}  // namespace console
