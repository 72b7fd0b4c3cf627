// The tip viewer's geometry as pure functions: the text-sized window's height and corner for
// a width, the row offsets for a height, and the title cut to a width.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace salvari {

// A text-sized window narrower than this has no text row (height 1) or cannot even form its
// top border, so it could never show the tips.
constexpr int minTextSizedWidth = 10;

struct ViewerGeometry {
    int height;  // frame height: the bottom border lies this many rows below the top
    int winX;
    int winY;
};

constexpr ViewerGeometry textSizedGeometry(int width) {
    int height = width > 77 ? 17 : width / 5;
    return {height, (80 - width) / 2, (17 - height) / 2 + 6};
}

// Offsets of the text rows from viewTop, 1-based like the rows: row k shows viewTop +
// offsets[k]. A height below 1 leaves the table as it was. Height 2 starts at 0 rather than
// -1, so that its single text row shows viewTop and every line can be reached.
constexpr void fillRowOffsets(int height, std::array<std::int16_t, 17>& offsets) {
    if (height < 1) return;
    constexpr std::array<int, 17> firstOffset = {0, 0, 0, -1, -2, -2, -3, -3, -3, -4, -4, -5, -5, -6, -6, -7, -7};
    int entries = std::min(height, 16);
    int first = firstOffset[static_cast<std::size_t>(entries)];
    for (int k = 1; k <= entries; ++k) offsets[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(first + k - 1);
}

// The text-sized title: a name longer than width - 10 shows only its first width - 15
// characters (none when that is 0 or less).
constexpr std::string_view viewerTitle(std::string_view name, int width) {
    if (static_cast<int>(name.size()) <= width - 10) return name;
    return name.substr(0, static_cast<std::size_t>(std::max(width - 15, 0)));
}

}  // namespace salvari
