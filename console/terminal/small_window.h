// The notice shown instead of the screen while the window is smaller than 80 x 25.
#pragma once

#include "console/code_page.h"

namespace console {

inline constexpr auto smallWindowFirstLine = cp437("Ikkuna on liian pieni.");
inline constexpr auto smallWindowSecondLine = cp437("Tarvitaan 80 x 25 merkkiä.");

}  // namespace console
