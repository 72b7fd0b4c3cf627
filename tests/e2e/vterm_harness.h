// Runs a built program on a pseudo-terminal and reads its screen through libvterm, a real
// terminal emulator, for end-to-end tests.
//
//   e2e::TerminalRun run({.program = SALVARI_PATH, .workingDirectory = dir.path()});
//   ASSERT_TRUE(run.waitForText(1, "PELIT"));        // a condition, then a quiet spell
//   run.send("\x1b[B");                              // bytes as a terminal sends them
//   ASSERT_TRUE(run.waitFor([&] { return run.rowText(8).starts_with("x"); }));
//   e2e::CellInfo cell = run.cell(10, 5);            // text, fg, bg (indexed or RGB), blink
//   auto [x, y] = run.cursor();                      // 1-based, with run.cursorVisible()
//   run.altScreen();                                 // on while the program owns the screen
//   auto status = run.waitExit();                    // waitpid status; nullopt: killed after the limit
//   EXPECT_EQ(e2e::termiosDifference(run.termiosBefore(), run.termiosAfter()), "");
//
// Set-up: rows and columns (default 25 x 80), TERM (xterm-256color), LANG (C.UTF-8), and
// `environment` entries that are set (a value) or removed (nullopt) in the child.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

struct RunOptions {
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path workingDirectory = std::filesystem::current_path();
    std::string term = "xterm-256color";
    std::string lang = "C.UTF-8";
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    int rows = 25;
    int columns = 80;
};

struct Colour {
    enum class Kind { Default, Indexed, Rgb };
    Kind kind = Kind::Default;
    int index = 0;            // Indexed: 0-7 for SGR 30-37/40-47, 8-15 for 90-97/100-107
    std::uint32_t rgb = 0;    // Rgb: 0xRRGGBB
    friend bool operator==(const Colour&, const Colour&) = default;
};

Colour indexed(int index);
Colour rgb(std::uint32_t value);
std::string describe(const Colour& colour);
// A DOS colour number (0-15) as the terminal's 16 colours.
Colour terminalColour(int dos);
// The text without its trailing spaces.
std::string withoutTrailingBlanks(std::string text);

struct CellInfo {
    std::string text;  // UTF-8; a cell never written reads as " "
    Colour foreground;
    Colour background;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

class TerminalRun {
public:
    explicit TerminalRun(RunOptions options);
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Reads the program's output until the condition holds (false after timeoutMs), then
    // until no output came for quietMs.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000, int quietMs = 40);
    // Row y (1-based) contains the text.
    bool waitForText(int y, std::string_view text, int timeoutMs = 5000);
    // Reads output for a while, for what must not happen.
    void pump(int milliseconds);

    void send(std::string_view bytes);
    void signal(int sig);
    // Changes the window size, as a terminal does when its window is resized.
    void resize(int rows, int columns);

    // The waitpid status once the program ended (the output read to its end), or nullopt
    // when it was still running after timeoutMs and has been killed.
    std::optional<int> waitExit(int timeoutMs = 5000);
    // Waits until the program stops (a job-control stop); true when it did.
    bool waitStopped(int timeoutMs = 5000);

    std::string rowText(int y) const;
    CellInfo cell(int x, int y) const;
    std::pair<int, int> cursor() const;
    bool cursorVisible() const { return cursorShown; }
    bool altScreen() const { return alternate; }
    const std::string& output() const { return received; }
    pid_t pid() const { return child; }

    const termios& termiosBefore() const { return before; }
    // The pseudo-terminal's settings now.
    termios termiosAfter() const;

private:
    bool readSome(int timeoutMs);
    friend struct VtermCallbacks;

    RunOptions opts;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int master = -1;
    int slave = -1;
    pid_t child = -1;
    bool exited = false;
    int exitStatus = 0;
    termios before{};
    bool cursorShown = true;
    bool alternate = false;
    int cursorRow = 0;
    int cursorCol = 0;
    std::string received;
};

// "" when the two settings are the same, else the fields that differ.
std::string termiosDifference(const termios& a, const termios& b);

// The status as words: "exit 0", "signal 15".
std::string describeStatus(int status);

}  // namespace e2e
