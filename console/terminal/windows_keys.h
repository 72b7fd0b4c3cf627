// Windows console key events -> DOS key bytes: pure, no system calls, so that it is tested
// on every system. The fields are those of KEY_EVENT_RECORD.
#pragma once

#include <cstdint>
#include <string>

namespace console {

struct ConsoleKeyEvent {
    bool keyDown = true;
    std::uint16_t virtualKey = 0;
    char16_t character = 0;        // uChar.UnicodeChar
    std::uint32_t controlKeys = 0;  // dwControlKeyState
};

// The bytes one press gives: a character as its code page 437 byte, an extended key as 0
// and its scan code (the table of the Unix terminal), nothing for a lone Shift, Ctrl or
// Alt or a character code page 437 lacks.
std::string dosKeyBytes(const ConsoleKeyEvent& event);

}  // namespace console
