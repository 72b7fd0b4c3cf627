// The console backend on the user's terminal: raw mode, the alternate screen, rendering,
// key decoding, window size, the tone, and restoring the terminal on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_backend.h"
#include "key_decoder.h"
#include "renderer.h"

namespace console {

struct TerminalSettings {
    std::string term;
    RenderOptions render;
    TerminalCapabilities capabilities;
    int escDelayMs = 25;

    // TERM and its terminfo entry, TMUX and STY (which multiplexer we are in), the locale
    // (LC_ALL, LC_CTYPE, LANG), COLORTERM, DOS_COLORS and ESCDELAY.
    static TerminalSettings fromEnvironment();
};

// True when standard input and standard output are both terminals.
bool standardStreamsAreTerminals();

class PosixTerminal final : public ConsoleBackend {
public:
    // Saves the terminal's settings and sets up the signal handlers; nothing is sent yet.
    PosixTerminal(int inputFd, int outputFd, TerminalSettings settings);
    // Restores the terminal if finish did not.
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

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
    void enterScreen();
    void leaveScreen();
    void setInputMode(bool full);
    void handleSignals();
    void suspend();
    void checkSize();
    void repaint();
    void send(std::string_view bytes);
    void publishRestore();

    int in;
    int out;
    TerminalSettings settings;
    bool linuxConsole;
    bool speaker = false;
    bool toneOn = false;
    bool owned = false;      // the program owns the screen: raw mode, alternate screen
    bool released = false;   // textMode(3) gave the normal screen back
    bool modeChanged = false;  // the terminal's settings differ from the saved ones
    bool fullRaw = false;
    bool finished = false;
    bool tooSmall = false;
    Renderer renderer;
    KeyDecoder decoder;
    std::unique_ptr<ScreenGrid> lastGrid;
    CursorState lastCursor;
};

}  // namespace console
