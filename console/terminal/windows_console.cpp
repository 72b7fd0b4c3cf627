// The Windows console backend: the only file that includes the console API. The program
// draws in the window of the user's own buffer, whose cells it keeps and puts back however
// it ends. (A screen buffer of its own would do the same on Windows, but wine's console on a
// Unix terminal does not show the user's buffer again when it is made active.)
#include "windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/code_page.h"
#include "console/run_error.h"
#include "small_window.h"
#include "system_terminal.h"
#include "windows_keys.h"

namespace console {

namespace {

// What the control handler, the crash filter and the abort handler need: they run on other
// threads or in a broken state, so only these values and calls that take no lock.
struct Shared {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    std::atomic<UINT> outputCodePage{0};
    CONSOLE_CURSOR_INFO cursor{};
    WORD attributes = 0x07;
    HANDLE wake = nullptr;
    // The user's window while the program draws in it: its cells and the cursor's place.
    std::vector<CHAR_INFO> savedCells;
    SMALL_RECT savedWindow{};
    COORD savedCursor{};
    std::atomic<bool> windowTaken{false};
    std::atomic<bool> restoreNeeded{false};
    std::atomic<bool> interrupted{false};
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};
Shared shared;

// Puts the user's window back as it was before the program drew in it.
void giveWindowBack() {
    if (!shared.windowTaken.exchange(false)) return;
    SMALL_RECT area = shared.savedWindow;
    COORD size{static_cast<SHORT>(area.Right - area.Left + 1), static_cast<SHORT>(area.Bottom - area.Top + 1)};
    WriteConsoleOutputW(shared.output, shared.savedCells.data(), size, COORD{0, 0}, &area);
    SetConsoleCursorPosition(shared.output, shared.savedCursor);
}

void restoreConsole() {
    giveWindowBack();
    if (!shared.restoreNeeded.exchange(false)) return;
    SetConsoleMode(shared.input, shared.inputMode);
    SetConsoleMode(shared.output, shared.outputMode);
    SetConsoleCursorInfo(shared.output, &shared.cursor);
    SetConsoleTextAttribute(shared.output, shared.attributes);
}

// Last of all, once the program's closing messages are out.
void restoreCodePage() {
    if (UINT page = shared.outputCodePage.exchange(0); page != 0) SetConsoleOutputCP(page);
}

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        shared.interrupted = true;
        SetEvent(shared.wake);
        return TRUE;
    default:
        // The window closes, the user logs off, the system shuts down: the process ends.
        restoreConsole();
        restoreCodePage();
        return FALSE;
    }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
    restoreConsole();
    restoreCodePage();
    return shared.previousFilter ? shared.previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int) {
    restoreConsole();
    restoreCodePage();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

using Clock = std::chrono::steady_clock;

WCHAR glyphOf(std::uint8_t byte) { return static_cast<WCHAR>(displayGlyph(byte)); }

// The console's attribute bits are the DOS ones, but bit 7 is a bright background there,
// not blink: a blinking cell shows steady.
WORD attributesOf(std::uint8_t attr) { return static_cast<WORD>(attr & 0x7F); }

// The short key click: Beep holds its caller for the tone's length, so a thread of its own
// sounds it while the key loop goes on.
class ToneThread {
public:
    ~ToneThread() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wakeUp.notify_one();
        if (worker.joinable()) worker.join();
    }

    void sound(int hz) {
        {
            std::lock_guard lock(mutex);
            pending = hz;
        }
        if (!worker.joinable()) worker = std::thread([this] { run(); });
        wakeUp.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wakeUp.wait(lock, [this] { return stopping || pending != 0; });
            if (stopping) return;
            int hz = std::exchange(pending, 0);
            lock.unlock();
            if (!Beep(static_cast<DWORD>(hz), clickMs)) MessageBeep(MB_OK);
            lock.lock();
        }
    }

    static constexpr DWORD clickMs = 20;
    std::mutex mutex;
    std::condition_variable wakeUp;
    int pending = 0;
    bool stopping = false;
    std::thread worker;
};

}  // namespace

bool standardStreamsAreTerminals() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::unique_ptr<ConsoleBackend> makeSystemTerminal() { return std::make_unique<WindowsConsole>(); }

struct WindowsConsole::State {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    COORD origin{};  // the window's top left cell when the program took it
    bool owned = false;
    bool finished = false;
    bool tooSmall = false;
    bool toneOn = false;
    ScreenGrid shown;
    bool shownKnown = false;
    CursorState shownCursor;
    bool cursorKnown = false;
    ScreenGrid lastGrid;
    CursorState lastCursor;
    bool presented = false;
    std::deque<std::uint8_t> keys;
    ToneThread tone;

    void write(HANDLE to, std::wstring_view text) {
        while (!text.empty()) {
            DWORD wrote = 0;
            if (!WriteConsoleW(to, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) || wrote == 0) return;
            text.remove_prefix(wrote);
        }
    }

    SMALL_RECT window() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(screen, &info);
        return info.srWindow;
    }

    // Where the cell (column, row) of the program's screen is in the buffer.
    COORD bufferCell(int x, int y) const {
        return COORD{static_cast<SHORT>(origin.X + x - 1), static_cast<SHORT>(origin.Y + y - 1)};
    }

    // Draws the cells that differ from what the buffer shows, one span of a row per call.
    void draw(const ScreenGrid& grid, CursorState cursor) {
        for (int y = 1; y <= screenHeight; ++y) {
            int first = 1;
            int last = screenWidth;
            if (shownKnown) {
                while (first <= screenWidth && grid.at(first, y) == shown.at(first, y)) ++first;
                if (first > screenWidth) continue;
                while (grid.at(last, y) == shown.at(last, y)) --last;
            }
            CHAR_INFO cells[screenWidth];
            for (int x = first; x <= last; ++x) {
                const Cell& cell = grid.at(x, y);
                cells[x - first].Char.UnicodeChar = glyphOf(cell.ch);
                cells[x - first].Attributes = attributesOf(cell.attr);
                shown.at(x, y) = cell;
            }
            COORD from = bufferCell(first, y);
            COORD to = bufferCell(last, y);
            SMALL_RECT area{from.X, from.Y, to.X, to.Y};
            WriteConsoleOutputW(screen, cells, COORD{static_cast<SHORT>(last - first + 1), 1}, COORD{0, 0}, &area);
        }
        shownKnown = true;
        if (cursorKnown && cursor == shownCursor) return;
        if (cursor.visible) SetConsoleCursorPosition(screen, bufferCell(cursor.x, cursor.y));
        if (!cursorKnown || cursor.visible != shownCursor.visible) {
            CONSOLE_CURSOR_INFO info{shared.cursor.dwSize ? shared.cursor.dwSize : 25, cursor.visible ? TRUE : FALSE};
            SetConsoleCursorInfo(screen, &info);
        }
        shownCursor = cursor;
        cursorKnown = true;
    }

    // The window's size decides between the screen and the notice; any change repaints.
    void checkSize() {
        SMALL_RECT view = window();
        bool small = view.Right - view.Left + 1 < screenWidth || view.Bottom - view.Top + 1 < screenHeight;
        shownKnown = false;
        cursorKnown = false;
        clearWindow();
        tooSmall = small;
        if (tooSmall) {
            std::wstring notice;
            for (char c : smallWindowFirstLine.view()) notice += glyphOf(static_cast<std::uint8_t>(c));
            notice += L"\r\n";
            for (char c : smallWindowSecondLine.view()) notice += glyphOf(static_cast<std::uint8_t>(c));
            SetConsoleCursorPosition(screen, origin);
            write(screen, notice);
        } else if (presented) {
            draw(lastGrid, lastCursor);
        }
    }

    // The window as the user left it, blank in grey on black.
    void clearWindow() {
        SMALL_RECT view = window();
        DWORD done = 0;
        for (SHORT y = view.Top; y <= view.Bottom; ++y) {
            auto width = static_cast<DWORD>(view.Right - view.Left + 1);
            FillConsoleOutputCharacterW(screen, L' ', width, COORD{view.Left, y}, &done);
            FillConsoleOutputAttribute(screen, 0x07, width, COORD{view.Left, y}, &done);
        }
    }

    void enterScreen() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(output, &info)) throw ProgramEnd{1};
        SMALL_RECT view = info.srWindow;
        COORD size{static_cast<SHORT>(view.Right - view.Left + 1), static_cast<SHORT>(view.Bottom - view.Top + 1)};
        shared.savedCells.assign(static_cast<std::size_t>(size.X) * static_cast<std::size_t>(size.Y), CHAR_INFO{});
        shared.savedWindow = view;
        shared.savedCursor = info.dwCursorPosition;
        SMALL_RECT area = view;
        if (ReadConsoleOutputW(output, shared.savedCells.data(), size, COORD{0, 0}, &area)) shared.windowTaken = true;
        origin = COORD{view.Left, view.Top};
        owned = true;
        checkSize();
    }

    void leaveScreen() {
        giveWindowBack();
        CONSOLE_CURSOR_INFO cursorInfo = shared.cursor;
        SetConsoleCursorInfo(output, &cursorInfo);
        owned = false;
    }

    // Row y as the program leaves it on the user's buffer: grey on black, the start-up
    // colours, in the console's own colours, trailing blanks on black left out.
    void writeEpilogueRow(const ScreenGrid& grid, int y, SHORT bufferWidth) {
        int end = screenWidth;
        auto blankOnBlack = [](const Cell& cell) {
            return (cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) && backgroundOf(cell.attr) == 0;
        };
        while (end > 0 && blankOnBlack(grid.at(end, y))) --end;
        std::wstring run;
        WORD runAttributes = 0;
        auto flush = [&] {
            if (run.empty()) return;
            SetConsoleTextAttribute(output, runAttributes);
            write(output, run);
            run.clear();
        };
        for (int x = 1; x <= end; ++x) {
            const Cell& cell = grid.at(x, y);
            WORD attributes = (cell.attr & 0x7F) == 0x07 ? shared.attributes : attributesOf(cell.attr);
            if (attributes != runAttributes) flush();
            runAttributes = attributes;
            run += glyphOf(cell.ch);
        }
        flush();
        SetConsoleTextAttribute(output, shared.attributes);
        // A full row has already moved the cursor to the next line.
        if (end < bufferWidth) write(output, L"\r\n");
    }

    void translate(const KEY_EVENT_RECORD& key) {
        ConsoleKeyEvent event{key.bKeyDown != FALSE, key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                              key.dwControlKeyState};
        std::string bytes = dosKeyBytes(event);
        for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i)
            for (char c : bytes) keys.push_back(static_cast<std::uint8_t>(c));
    }

    // Takes what the console has waiting without blocking.
    void readEvents() {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return;
        INPUT_RECORD records[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(input, records, std::min<DWORD>(waiting, 64), &got)) throw ProgramEnd{1};
        for (DWORD i = 0; i < got; ++i) {
            if (records[i].EventType == KEY_EVENT)
                translate(records[i].Event.KeyEvent);
            else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT && owned)
                checkSize();
        }
    }
};

WindowsConsole::WindowsConsole() : state(std::make_unique<State>()) {
    shared.input = state->input;
    shared.output = state->output;
    GetConsoleMode(state->input, &shared.inputMode);
    GetConsoleMode(state->output, &shared.outputMode);
    GetConsoleCursorInfo(state->output, &shared.cursor);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(state->output, &info)) shared.attributes = info.wAttributes;
    shared.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The messages on standard output and error are UTF-8, as on Unix, until the program
    // ends: the report after the console is restored included.
    shared.outputCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    shared.interrupted = false;
    shared.restoreNeeded = true;
    SetConsoleCtrlHandler(onControl, TRUE);
    shared.previousFilter = SetUnhandledExceptionFilter(onCrash);
    std::signal(SIGABRT, onAbort);
    // Keys one at a time without echo from the start; Ctrl+C stays a signal (processed
    // input), which the handler turns into the console's break. Quick edit and insert are
    // the user's.
    DWORD keep = shared.inputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS);
    SetConsoleMode(state->input, keep | ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
}

WindowsConsole::~WindowsConsole() {
    if (!state->finished && state->owned) state->leaveScreen();
    restoreConsole();
    restoreCodePage();
    SetConsoleCtrlHandler(onControl, FALSE);
    SetUnhandledExceptionFilter(shared.previousFilter);
    std::signal(SIGABRT, SIG_DFL);
    CloseHandle(shared.wake);
    shared.wake = nullptr;
}

void WindowsConsole::writeLineOutput(std::string_view cp437) {
    std::wstring text;
    for (char c : cp437) {
        auto byte = static_cast<std::uint8_t>(c);
        switch (byte) {
        case 7: break;  // the console rings the bell through beep()
        case 8: text += L'\b'; break;
        case 10: text += L'\n'; break;
        case 13: text += L'\r'; break;
        default: text += glyphOf(byte);
        }
    }
    state->write(state->output, text);
}

void WindowsConsole::takeScreen() {
    if (!state->owned) state->enterScreen();
}

void WindowsConsole::present(const ScreenGrid& grid, CursorState cursor) {
    state->lastGrid = grid;
    state->lastCursor = cursor;
    state->presented = true;
    if (state->owned && !state->tooSmall) state->draw(grid, cursor);
}

void WindowsConsole::releaseScreen() {
    if (state->owned) state->leaveScreen();
}

void WindowsConsole::finish(const ScreenGrid& grid, int epilogueRows) {
    if (state->finished) return;
    stopTone();
    if (state->owned) state->leaveScreen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(state->output, &info);
    // The epilogue starts on a line of its own, as the shell's next prompt will.
    if (epilogueRows > 0 && info.dwCursorPosition.X != 0) state->write(state->output, L"\r\n");
    for (int y = 1; y <= epilogueRows && y <= screenHeight; ++y) state->writeEpilogueRow(grid, y, info.dwSize.X);
    // Keys typed ahead must not spill into the shell.
    FlushConsoleInputBuffer(state->input);
    restoreConsole();
    state->finished = true;
}

bool WindowsConsole::takeBreakSignal() { return shared.interrupted.exchange(false); }

std::optional<std::uint8_t> WindowsConsole::readKeyByte(int timeoutMs) {
    std::optional<Clock::time_point> until;
    if (timeoutMs >= 0) until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Ctrl+C or Ctrl+Break: the console reads it as the byte 3.
        if (takeBreakSignal()) return std::uint8_t{3};
        state->readEvents();
        if (!state->keys.empty()) {
            std::uint8_t byte = state->keys.front();
            state->keys.pop_front();
            return byte;
        }
        DWORD waitMs = INFINITE;
        if (until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            waitMs = static_cast<DWORD>(left);
        }
        HANDLE handles[] = {state->input, shared.wake};
        DWORD woke = WaitForMultipleObjects(2, handles, FALSE, waitMs);
        if (woke == WAIT_FAILED) throw ProgramEnd{1};
    }
}

void WindowsConsole::beep() { MessageBeep(MB_OK); }

// One short tone for each tone started: the click's tone lasts as long as drawing the list,
// which Beep cannot follow.
void WindowsConsole::startTone(int hz) {
    if (!state->toneOn) state->tone.sound(hz);
    state->toneOn = true;
}

void WindowsConsole::stopTone() { state->toneOn = false; }

}  // namespace console
