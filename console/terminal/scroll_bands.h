// Finding rows that moved: bands of whole rows of the new frame that equal rows of the one
// the terminal shows, shifted up or down, which a scrolling region can move in a few bytes.
#pragma once

#include <cstddef>
#include <vector>

#include "console/screen_grid.h"

namespace console {

struct ScrollBand {
    int top;     // the scrolling region: rows top..bottom
    int bottom;
    int shift;   // rows its content moves up; negative: down
    friend bool operator==(const ScrollBand&, const ScrollBand&) = default;
};

// At most `limit` bands worth trying, the most promising first, by an estimate of the cells
// they save. Cells compare as they are (blanks already reduced to their background); rows
// scrolled in cost their non-blank cells, and their blanks too unless `blanksFilled`.
std::vector<ScrollBand> findScrollBands(const ScreenGrid& wanted, const ScreenGrid& shown, bool blanksFilled,
                                        std::size_t limit);

}  // namespace console
