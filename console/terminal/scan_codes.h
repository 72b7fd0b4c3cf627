// The PC keyboard's scan codes of the extended keys, as the BIOS gives them after a 0 byte,
// shared by the Unix key decoder and the Windows console's key events.
#pragma once

#include <cstdint>

namespace console {

// The modifier bits of xterm's modifier parameter (its value minus 1).
inline constexpr int shiftModifier = 1;
inline constexpr int altModifier = 2;
inline constexpr int ctrlModifier = 4;

enum class CursorKey { Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete };

int cursorScanCode(CursorKey key, int modifiers);
// F1 to F12.
int functionScanCode(int number, int modifiers);
// The scan code of the key that types this ASCII character, for Alt with it; 0 when none.
int altScanCode(std::uint8_t byte);

}  // namespace console
