// What the text console needs from whatever shows its screen and delivers its keys:
// the real terminal, or the scripted backend of the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen_grid.h"

namespace console {

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;

    // Text written before the program takes the screen: code page 437 bytes shown at the
    // shell's cursor as ordinary output; bytes 7, 8, 10 and 13 act.
    virtual void writeLineOutput(std::string_view cp437) = 0;
    // The program takes the whole screen (first clrScr, textMode or positioned write).
    virtual void takeScreen() = 0;
    // Brings what the user sees up to date with the grid; called when the program waits.
    virtual void present(const ScreenGrid& grid, CursorState cursor) = 0;
    // textMode(3): the program gives the screen back; what it writes afterwards is shown
    // on the normal screen by finish.
    virtual void releaseScreen() = 0;
    // The program ends: the terminal is restored. When the screen was given back, rows
    // 1..epilogueRows of the grid are left on the normal screen.
    virtual void finish(const ScreenGrid& grid, int epilogueRows) = 0;

    // Waits at most timeoutMs (0: only looks, negative: no limit) for the next DOS key byte.
    // An extended key arrives as two bytes, 0 and the scan code, one per call.
    virtual std::optional<std::uint8_t> readKeyByte(int timeoutMs) = 0;
    // True once after a Ctrl+Break that arrived outside a key read (an interrupt signal).
    virtual bool takeBreakSignal() { return false; }

    virtual void beep() = 0;
    virtual void startTone(int hz) = 0;
    virtual void stopTone() = 0;
};

}  // namespace console
