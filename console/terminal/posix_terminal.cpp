// The terminal backend on POSIX: termios, the window size, poll, the signals and the PC
// speaker live here and nowhere else.
#include "posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/kd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "console/run_error.h"

namespace console {

namespace {

// What the signal handlers need, kept where they can reach it without locks or allocation.
struct SignalShared {
    int in = -1;
    int out = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    termios saved{};
    volatile sig_atomic_t restoreTermios = 0;
    volatile sig_atomic_t speaker = 0;
    char restoreBytes[96] = {};
    volatile sig_atomic_t restoreLength = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t stopRequested = 0;
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t interrupted = 0;
};
SignalShared shared;

// Besides the ones the program acts on, every signal whose default is to end the process.
constexpr int caughtSignals[] = {SIGWINCH, SIGINT,  SIGTSTP, SIGCONT, SIGTERM, SIGHUP,    SIGQUIT, SIGSEGV,
                                 SIGBUS,   SIGFPE,  SIGABRT, SIGILL,  SIGTRAP, SIGSYS,    SIGPIPE, SIGALRM,
                                 SIGUSR1,  SIGUSR2, SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM};
struct sigaction previousActions[std::size(caughtSignals)];

void wake() {
    if (shared.wakeWrite < 0) return;
    int savedErrno = errno;
    char byte = 0;
    [[maybe_unused]] auto written = ::write(shared.wakeWrite, &byte, 1);
    errno = savedErrno;
}

// Async-signal-safe: only write, ioctl, tcflush and tcsetattr.
void restoreFromSignal() {
    if (shared.speaker) {
#ifdef __linux__
        ioctl(shared.out, KIOCSOUND, 0);
#endif
    }
    if (shared.restoreLength > 0) {
        [[maybe_unused]] auto written =
            ::write(shared.out, shared.restoreBytes, static_cast<std::size_t>(shared.restoreLength));
    }
    if (shared.restoreTermios) {
        tcflush(shared.in, TCIFLUSH);
        tcsetattr(shared.in, TCSANOW, &shared.saved);
    }
}

void onSignal(int sig) {
    switch (sig) {
    case SIGWINCH: shared.resized = 1; break;
    case SIGINT: shared.interrupted = 1; break;
    case SIGTSTP: shared.stopRequested = 1; break;
    case SIGCONT: shared.continued = 1; break;
    default:
        // Termination and crashes: give the terminal back, then die of the same signal once
        // the handler returns (the signal stays blocked until then).
        restoreFromSignal();
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    wake();
}

void installHandler(int sig, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, previous);
}

void installHandlers() {
    for (std::size_t i = 0; i < std::size(caughtSignals); ++i) installHandler(caughtSignals[i], &previousActions[i]);
}

void removeHandlers() {
    for (std::size_t i = 0; i < std::size(caughtSignals); ++i) sigaction(caughtSignals[i], &previousActions[i], nullptr);
}

Millis monotonicNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* environment(const char* name) { return std::getenv(name); }

// Enter: the alternate screen, autowrap off. The Linux console has no alternate screen.
constexpr std::string_view enterAlternate = "\x1b[?1049h\x1b[?7l";
constexpr std::string_view enterLinux = "\x1b[?7l";
// Leave: end any synchronized update, no scrolling region (a signal may come in the middle of
// a frame), colours reset, cursor shown, autowrap on, the screen cleared and the cursor homed,
// then the normal screen back. Where the alternate screen is missing or off (the Linux
// console, GNU screen by default) the cleared screen stays, and what the program writes next
// starts at its top left; elsewhere the normal screen returns as it was.
constexpr std::string_view leaveCommon = "\x1b[?2026l\x1b[r\x1b[0m\x1b[?25h\x1b[?7h\x1b[H\x1b[2J";
constexpr std::string_view leaveAlternate = "\x1b[?1049l";

std::string leaveSequence(bool linuxConsole) {
    std::string bytes(leaveCommon);
    if (!linuxConsole) bytes += leaveAlternate;
    return bytes;
}

}  // namespace

TerminalSettings TerminalSettings::fromEnvironment() {
    TerminalSettings settings;
    if (const char* term = environment("TERM")) settings.term = term;
    auto isSet = [](const char* value) { return value != nullptr && *value != '\0'; };
    settings.capabilities = capabilitiesFor(settings.term, readTerminfo(settings.term), isSet(environment("TMUX")),
                                            isSet(environment("STY")));
    settings.render = renderOptionsFor(environment("LC_ALL"), environment("LC_CTYPE"), environment("LANG"),
                                       environment("COLORTERM"), environment("DOS_COLORS"));
    if (const char* delay = environment("ESCDELAY")) {
        char* end = nullptr;
        long value = std::strtol(delay, &end, 10);
        // At least 1 ms: with none, the bytes of a key read at once would split into Esc and letters.
        if (end != delay && *end == '\0' && value >= 0 && value <= 10000)
            settings.escDelayMs = std::max(1, static_cast<int>(value));
    }
    return settings;
}

bool standardStreamsAreTerminals() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

PosixTerminal::PosixTerminal(int inputFd, int outputFd, TerminalSettings settingsToUse)
    : in(inputFd),
      out(outputFd),
      settings(std::move(settingsToUse)),
      linuxConsole(settings.term == "linux"),
      renderer(settings.render, settings.capabilities),
      decoder(keyDialectForTerm(settings.term), settings.escDelayMs) {
    shared.in = in;
    shared.out = out;
    tcgetattr(in, &shared.saved);
    int pipeFds[2];
    if (pipe(pipeFds) == 0) {
        for (int fd : pipeFds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        shared.wakeRead = pipeFds[0];
        shared.wakeWrite = pipeFds[1];
    }
#ifdef __linux__
    int keyboardType = 0;
    if (linuxConsole && ioctl(out, KDGKBTYPE, &keyboardType) == 0 && ioctl(out, KIOCSOUND, 0) == 0) speaker = true;
#endif
    shared.speaker = speaker ? 1 : 0;
    installHandlers();
    // From the start, keys are not echoed: neither keys typed while a file loads nor the
    // ^C of a Ctrl+Break, which the program writes itself, show twice.
    setInputMode(false);
}

PosixTerminal::~PosixTerminal() {
    if (!finished) {
        stopTone();
        if (owned) leaveScreen();
        if (modeChanged) tcsetattr(in, TCSADRAIN, &shared.saved);
    }
    shared.restoreTermios = 0;
    shared.restoreLength = 0;
    removeHandlers();
    if (shared.wakeRead >= 0) {
        close(shared.wakeRead);
        close(shared.wakeWrite);
    }
    shared.wakeRead = shared.wakeWrite = -1;
}

void PosixTerminal::send(std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = ::write(out, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd fd{out, POLLOUT, 0};
                poll(&fd, 1, 100);
                continue;
            }
            return;  // the terminal is gone; nothing can be shown any more
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// What a signal handler writes to give the terminal back in the state it is in now.
void PosixTerminal::publishRestore() {
    std::string bytes;
    if (owned) {
        bytes = leaveSequence(linuxConsole);
    } else if (released) {
        bytes = "\x1b[0m\x1b[?25h";
    }
    shared.restoreLength = 0;
    std::memcpy(shared.restoreBytes, bytes.data(), bytes.size());
    shared.restoreLength = static_cast<sig_atomic_t>(bytes.size());
    shared.restoreTermios = modeChanged ? 1 : 0;
}

// Keys one at a time without echo; fullRaw also turns off signals from keys and output
// processing, for the screen the program owns.
void PosixTerminal::setInputMode(bool full) {
    fullRaw = full;
    termios mode = shared.saved;
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    if (full) {
        mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    }
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    modeChanged = true;
    publishRestore();
    tcsetattr(in, TCSADRAIN, &mode);
}

void PosixTerminal::enterScreen() {
    setInputMode(true);
    owned = true;
    publishRestore();
    send(linuxConsole ? enterLinux : enterAlternate);
    renderer.invalidate();
    checkSize();
}

void PosixTerminal::leaveScreen() {
    send(leaveSequence(linuxConsole));
    owned = false;
    publishRestore();
}

void PosixTerminal::writeLineOutput(std::string_view cp437) {
    std::string text;
    for (char c : cp437) {
        auto byte = static_cast<std::uint8_t>(c);
        switch (byte) {
        case 7: break;  // the console rings the bell through beep()
        case 8: text += '\b'; break;
        case 10: text += '\n'; break;
        case 13: text += '\r'; break;
        default: appendGlyph(text, byte, settings.render.utf8);
        }
    }
    send(text);
}

void PosixTerminal::takeScreen() {
    if (owned) return;
    enterScreen();
}

void PosixTerminal::checkSize() {
    winsize size{};
    int columns = screenWidth;
    int rows = screenHeight;
    if (ioctl(out, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    renderer.setTerminalWidth(columns);
    tooSmall = columns < screenWidth || rows < screenHeight;
    if (tooSmall)
        send(renderer.smallWindowNotice());
    else
        repaint();
}

void PosixTerminal::repaint() {
    renderer.invalidate();
    if (lastGrid && !tooSmall) send(renderer.update(*lastGrid, lastCursor));
}

// Stopped from outside: the terminal goes back to the shell as it was, and comes back to
// the program, repainted, when it continues.
void PosixTerminal::suspend() {
    bool wasOwned = owned;
    bool hadMode = modeChanged;
    if (owned) leaveScreen();
    if (modeChanged) tcsetattr(in, TCSADRAIN, &shared.saved);
    modeChanged = false;
    publishRestore();
    // SIGSTOP rather than the default action of SIGTSTP, which the system drops for a
    // process group without a parent shell in its session.
    raise(SIGSTOP);
    shared.continued = 0;
    if (wasOwned)
        enterScreen();
    else if (hadMode)
        setInputMode(fullRaw);
}

void PosixTerminal::handleSignals() {
    if (shared.stopRequested) {
        shared.stopRequested = 0;
        suspend();
    }
    if (shared.continued) {
        // Stopped by a signal no program can catch: the shell may have reset the terminal.
        shared.continued = 0;
        if (owned) enterScreen();
    }
    if (shared.resized) {
        shared.resized = 0;
        if (owned) checkSize();
    }
}

void PosixTerminal::present(const ScreenGrid& grid, CursorState cursor) {
    if (!lastGrid) lastGrid = std::make_unique<ScreenGrid>();
    *lastGrid = grid;
    lastCursor = cursor;
    handleSignals();
    if (!owned || tooSmall) return;
    send(renderer.update(grid, cursor));
}

void PosixTerminal::releaseScreen() {
    if (!owned) return;
    leaveScreen();
    released = true;
    publishRestore();
}

void PosixTerminal::finish(const ScreenGrid& grid, int epilogueRows) {
    if (finished) return;
    stopTone();
    if (owned) leaveScreen();
    std::string epilogue;
    for (int y = 1; y <= epilogueRows && y <= screenHeight; ++y) {
        epilogue += normalScreenRow(grid, y, settings.render);
        epilogue += "\r\n";
    }
    send(epilogue);
    if (modeChanged) {
        // Keys typed ahead and late answers of the terminal must not spill into the shell.
        tcflush(in, TCIFLUSH);
        tcsetattr(in, TCSADRAIN, &shared.saved);
        modeChanged = false;
    }
    publishRestore();
    finished = true;
}

bool PosixTerminal::takeBreakSignal() {
    if (!shared.interrupted) return false;
    shared.interrupted = 0;
    return true;
}

std::optional<std::uint8_t> PosixTerminal::readKeyByte(int timeoutMs) {
    if (!modeChanged) setInputMode(false);
    std::optional<Millis> until;
    if (timeoutMs >= 0) until = monotonicNow() + timeoutMs;
    for (;;) {
        handleSignals();
        // An interrupt signal is Ctrl+Break, which the console reads as the byte 3.
        if (takeBreakSignal()) return std::uint8_t{3};
        Millis now = monotonicNow();
        decoder.expire(now);
        if (auto key = decoder.takeKey()) return key;
        if (until && now >= *until) return std::nullopt;
        int waitMs = -1;
        if (until) waitMs = static_cast<int>(*until - now);
        if (auto held = decoder.deadline()) {
            int heldMs = static_cast<int>(std::max<Millis>(0, *held - now));
            waitMs = waitMs < 0 ? heldMs : std::min(waitMs, heldMs);
        }
        pollfd fds[2] = {{in, POLLIN, 0}, {shared.wakeRead, POLLIN, 0}};
        int ready = poll(fds, shared.wakeRead >= 0 ? 2 : 1, waitMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw ProgramEnd{1};
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(shared.wakeRead, drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char bytes[256];
            auto got = ::read(in, bytes, sizeof bytes);
            if (got > 0) {
                decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)), monotonicNow());
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal hung up: no key can ever come.
                throw ProgramEnd{1};
            }
        }
    }
}

void PosixTerminal::beep() { send("\a"); }

void PosixTerminal::startTone(int hz) {
#ifdef __linux__
    if (speaker) {
        ioctl(out, KIOCSOUND, 1193180 / hz);
        toneOn = true;
        return;
    }
#endif
    // One bell for each tone started: a terminal has no tone that lasts.
    if (!toneOn) send("\a");
    toneOn = true;
}

void PosixTerminal::stopTone() {
#ifdef __linux__
    if (speaker && toneOn) ioctl(out, KIOCSOUND, 0);
#endif
    toneOn = false;
}

}  // namespace console
