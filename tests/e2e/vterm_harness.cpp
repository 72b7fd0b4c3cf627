// The pseudo-terminal and libvterm behind TerminalRun.
#include "vterm_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/code_page.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

int millisSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The default test comes first, because libvterm marks a default colour with an extra flag on top
// of its indexed or RGB form, so the later branches would accept it too. The parts are packed as
// 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 become 0x123456.
Colour colourOf(const VTermColor& colour, bool background) {
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) return Colour{};
    if (VTERM_COLOR_IS_INDEXED(&colour)) return indexed(colour.indexed.idx);
    return rgb((std::uint32_t{colour.rgb.red} << 16) | (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue);
}

}  // namespace

// Static members with libvterm's plain C signatures; `user` is the TerminalRun given at
// registration, and friendship lets them write its private fields. They run while libvterm handles
// input, so the cursor and screen state are current when readSome returns.
struct VtermCallbacks {
    static int output(const char* bytes, size_t length, void* user) {
        auto* run = static_cast<TerminalRun*>(user);
        // The emulator's answers to queries go back to the program.
        while (length > 0) {
            auto written = ::write(run->master, bytes, length);
            if (written <= 0) break;
            bytes += written;
            length -= static_cast<size_t>(written);
        }
        return 0;
    }
    static int property(VTermProp prop, VTermValue* value, void* user) {
        auto* run = static_cast<TerminalRun*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) run->cursorShown = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) run->alternate = value->boolean != 0;
        return 1;
    }
    static int cursor(VTermPos pos, VTermPos, int, void* user) {
        auto* run = static_cast<TerminalRun*>(user);
        run->cursorRow = pos.row;
        run->cursorCol = pos.col;
        return 1;
    }
};

namespace {

void outputCallback(const char* bytes, size_t length, void* user) { VtermCallbacks::output(bytes, length, user); }

// The initialiser is positional: the third slot is movecursor, the fourth settermprop. Null slots
// leave their events unreported.
const VTermScreenCallbacks screenCallbacks = {
    nullptr, nullptr, VtermCallbacks::cursor, VtermCallbacks::property, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

Colour indexed(int index) { return Colour{Colour::Kind::Indexed, index, 0}; }
Colour rgb(std::uint32_t value) { return Colour{Colour::Kind::Rgb, 0, value}; }

// DOS and ANSI number the colours with the red and blue bits swapped, hence the table; bit 3 stays
// as the bright offset. For 12, `dos & 7` is 4, which maps to 1, and adding 8 gives index 9.
Colour terminalColour(int dos) {
    constexpr int ansi[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return indexed(ansi[dos & 7] + (dos & 8));
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string describe(const Colour& colour) {
    char text[32];
    switch (colour.kind) {
    case Colour::Kind::Default: return "default";
    case Colour::Kind::Indexed: std::snprintf(text, sizeof text, "index %d", colour.index); return text;
    case Colour::Kind::Rgb: std::snprintf(text, sizeof text, "#%06X", colour.rgb); return text;
    }
    return "?";
}

TerminalRun::TerminalRun(RunOptions options) : opts(std::move(options)) {
    vt = vterm_new(opts.rows, opts.columns);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, outputCallback, this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &screenCallbacks, this);
    // Without this the screen layer refuses the alternate buffer and does not pass
    // VTERM_PROP_ALTSCREEN on, so altScreen() would stay false.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(opts.rows);
    size.ws_col = static_cast<unsigned short>(opts.columns);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    // Taken before the fork, so it cannot contain a change made by the program.
    tcgetattr(slave, &before);

    std::vector<std::string> argvText{opts.program};
    argvText.insert(argvText.end(), opts.arguments.begin(), opts.arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(master);
        // Makes the slave the child's standard streams and, in a new session, its controlling
        // terminal, which job-control stops and keyboard signals depend on.
        login_tty(slave);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // _exit ends the child without running the test process's exit handlers or flushing its
        // copied stdio buffers. A bad directory shows up as exit 126, a failed execv as 127.
        if (chdir(opts.workingDirectory.c_str()) != 0) _exit(126);
        setenv("TERM", opts.term.c_str(), 1);
        setenv("LANG", opts.lang.c_str(), 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        unsetenv("COLORTERM");
        unsetenv("DOS_COLORS");
        unsetenv("ESCDELAY");
        unsetenv("TMUX");
        // Applied last, so an entry can replace TERM or LANG or bring back a variable removed
        // above.
        for (const auto& [name, value] : opts.environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    // readSome reads until nothing is left and relies on read failing then instead of blocking;
    // send likewise depends on EAGAIN.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

TerminalRun::~TerminalRun() {
    // A child already reaped must not be signalled, since its pid may belong to another process by
    // now. Otherwise the waitpid after the kill leaves no zombie.
    if (child > 0 && !exited) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    if (vt) vterm_free(vt);
}

// Reads what is there, waiting at most timeoutMs for the first byte; true when bytes came.
bool TerminalRun::readSome(int timeoutMs) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    bool any = false;
    char bytes[4096];
    for (;;) {
        auto got = ::read(master, bytes, sizeof bytes);
        if (got <= 0) break;
        any = true;
        // The raw bytes are kept for output() and also fed to the emulator, which may call back at
        // once to move the cursor or write an answer to the master.
        received.append(bytes, static_cast<std::size_t>(got));
        vterm_input_write(vt, bytes, static_cast<size_t>(got));
    }
    return any;
}

void TerminalRun::pump(int milliseconds) {
    // The clock can pass the limit between the two readings; std::max keeps the timeout positive,
    // as a negative one would make poll wait without end.
    auto start = Clock::now();
    while (millisSince(start) < milliseconds) readSome(std::max(1, milliseconds - millisSince(start)));
}

// The condition is checked before reading, so one that already holds needs no new output. The
// quiet phase lies outside timeoutMs: each arrival starts the quietMs wait anew.
bool TerminalRun::waitFor(const std::function<bool()>& condition, int timeoutMs, int quietMs) {
    auto start = Clock::now();
    while (!condition()) {
        int left = timeoutMs - millisSince(start);
        if (left <= 0) return false;
        readSome(std::min(left, 20));
    }
    while (readSome(quietMs)) {
    }
    return true;
}

bool TerminalRun::waitForText(int y, std::string_view text, int timeoutMs) {
    return waitFor([&] { return rowText(y).find(text) != std::string::npos; }, timeoutMs);
}

void TerminalRun::send(std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = ::write(master, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                // The program may itself be blocked writing to a full terminal; taking its output
                // lets it go on and read its input, which frees room here.
                readSome(5);
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminalRun::signal(int sig) { kill(child, sig); }

void TerminalRun::resize(int rows, int columns) {
    opts.rows = rows;
    opts.columns = columns;
    // The emulator changes size before the ioctl, whose SIGWINCH may make the program redraw at
    // once for the new size.
    vterm_set_size(vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master, TIOCSWINSZ, &size);
}

std::optional<int> TerminalRun::waitExit(int timeoutMs) {
    auto start = Clock::now();
    while (!exited) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child && (WIFEXITED(status) || WIFSIGNALED(status))) {
            exited = true;
            exitStatus = status;
            break;
        }
        if (millisSince(start) > timeoutMs) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            exited = true;
            return std::nullopt;
        }
        // Reading while waiting keeps the child from blocking on a full terminal and so never
        // reaching its end.
        readSome(10);
    }
    while (readSome(0)) {
    }
    return exitStatus;
}

bool TerminalRun::waitStopped(int timeoutMs) {
    auto start = Clock::now();
    while (millisSince(start) <= timeoutMs) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG | WUNTRACED);
        if (done == child && WIFSTOPPED(status)) {
            while (readSome(0)) {
            }
            return true;
        }
        readSome(10);
    }
    return false;
}

std::string TerminalRun::rowText(int y) const {
    std::string text;
    for (int x = 1; x <= opts.columns; ++x) text += cell(x, y).text;
    return text;
}

// Takes 1-based coordinates, column first, where libvterm wants a 0-based row and column: cell(10,
// 5) reads row 4, column 9.
CellInfo TerminalRun::cell(int x, int y) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen, VTermPos{y - 1, x - 1}, &raw);
    CellInfo info;
    if (raw.chars[0] == 0) console::appendUtf8(info.text, U' ');
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) console::appendUtf8(info.text, static_cast<char32_t>(raw.chars[i]));
    info.foreground = colourOf(raw.fg, false);
    info.background = colourOf(raw.bg, true);
    info.blink = raw.attrs.blink != 0;
    info.bold = raw.attrs.bold != 0;
    info.reverse = raw.attrs.reverse != 0;
    return info;
}

std::pair<int, int> TerminalRun::cursor() const { return {cursorCol + 1, cursorRow + 1}; }

// The harness keeps its own slave descriptor open, so the settings can still be read after the
// program has ended.
termios TerminalRun::termiosAfter() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
}

std::string termiosDifference(const termios& a, const termios& b) {
    std::string difference;
    // Equal values add nothing, so identical settings yield an empty string; 0x3 against 0x1 in
    // c_lflag adds "c_lflag 0x3 != 0x1; ".
    auto field = [&](const char* name, unsigned long x, unsigned long y) {
        if (x == y) return;
        char text[96];
        std::snprintf(text, sizeof text, "%s %#lx != %#lx; ", name, x, y);
        difference += text;
    };
    field("c_iflag", a.c_iflag, b.c_iflag);
    field("c_oflag", a.c_oflag, b.c_oflag);
    field("c_cflag", a.c_cflag, b.c_cflag);
    field("c_lflag", a.c_lflag, b.c_lflag);
    field("ispeed", cfgetispeed(&a), cfgetispeed(&b));
    field("ospeed", cfgetospeed(&a), cfgetospeed(&b));
    for (int i = 0; i < NCCS; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "c_cc[%d]", i);
        field(name, a.c_cc[i], b.c_cc[i]);
    }
    return difference;
}

// Expects the raw waitpid status, not an exit code; one that tells of neither an exit nor a
// killing signal, such as a stop, is shown in hexadecimal.
std::string describeStatus(int status) {
    char text[32];
    if (WIFEXITED(status))
        std::snprintf(text, sizeof text, "exit %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "signal %d", WTERMSIG(status));
    else
        std::snprintf(text, sizeof text, "status %#x", status);
    return text;
}

}  // namespace e2e
