// The console backend on the Windows console, through the classic console API, which every
// Windows console (and wine) carries: the user's window kept and drawn over while the program
// owns the screen, the changed cells written with WriteConsoleOutputW, keys from
// ReadConsoleInputW, Ctrl+C and Ctrl+Break from the control handler, the console restored
// on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "console/console_backend.h"

namespace console {

class WindowsConsole final : public ConsoleBackend {
public:
    // Saves the console's modes, colours and cursor and installs the handlers; the key
    // modes change at once (no echo, no line editing), nothing is drawn yet.
    WindowsConsole();
    // Restores the console if finish did not.
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void writeLineOutput(std::string_view cp437) override;
    void takeScreen() override;
    void present(const ScreenGrid& grid, CursorState cursor) override;
    void releaseScreen() override;
    void finish(const ScreenGrid& grid, int epilogueRows) override;
    std::optional<std::uint8_t> readKeyByte(int timeoutMs) override;
    bool takeBreakSignal() override;
    void beep() override;
    void startTone(int hz) override;
    void stopTone() override;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace console
