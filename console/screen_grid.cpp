/*
 * Turns one grid row into UTF-8; y must be 1 to 25, as at() checks no bounds.
 */
#include "screen_grid.h"

#include "code_page.h"

namespace console {

std::string ScreenGrid::rowText(int y) const {
    std::string out;
    for (int x = 1; x <= screenWidth; ++x) appendUtf8(out, displayGlyph(at(x, y).ch));
    return out;
}

}  // namespace console
