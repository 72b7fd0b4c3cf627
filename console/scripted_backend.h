// A backend for tests and benchmarks: keys come from a script, time from a clock that
// only moves when the program waits, and everything shown is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clock.h"
#include "console_backend.h"

namespace console {

// A clock that stands still until it is moved.
class ScriptedClock final : public Clock {
public:
    explicit ScriptedClock(DateTime start = DateTime{2026, 12, 20, 9, 5, 7, 0});
    DateTime now() override;
    void set(DateTime time);
    void advance(long milliseconds);

private:
    long long millisOfDay;  // local time of day in milliseconds; the date stays as set
    DateTime date;
};

// DOS key bytes of the keys the tests press.
namespace keys {
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view up{"\0H", 2};
inline constexpr std::string_view down{"\0P", 2};
inline constexpr std::string_view left{"\0K", 2};
inline constexpr std::string_view right{"\0M", 2};
inline constexpr std::string_view home{"\0G", 2};
inline constexpr std::string_view end{"\0O", 2};
inline constexpr std::string_view pageUp{"\0I", 2};
inline constexpr std::string_view pageDown{"\0Q", 2};
inline constexpr std::string_view f1{"\0;", 2};
inline constexpr std::string_view del{"\0S", 2};
inline constexpr std::string_view shiftF1{"\0T", 2};
}  // namespace keys

class ScriptedBackend final : public ConsoleBackend {
public:
    explicit ScriptedBackend(ScriptedClock& clock);

    // Queues DOS key bytes, read in order.
    ScriptedBackend& press(std::string_view keyBytes);
    // Queues a spell in which no key arrives; the clock moves while the program waits.
    ScriptedBackend& pause(long milliseconds);
    // Queues a Ctrl+Break: the byte 3, which ends the program while the break stop is on.
    ScriptedBackend& ctrlBreak();
    // A Ctrl+Break from outside the key stream (an interrupt signal), seen by the console at
    // its next write or key read.
    void signalBreak() { breakSignalled = true; }
    bool scriptDone() const { return script.empty(); }

    void writeLineOutput(std::string_view cp437) override;
    void takeScreen() override;
    void present(const ScreenGrid& grid, CursorState cursor) override;
    void releaseScreen() override;
    void finish(const ScreenGrid& grid, int epilogueRows) override;
    std::optional<std::uint8_t> readKeyByte(int timeoutMs) override;
    bool takeBreakSignal() override { return std::exchange(breakSignalled, false); }
    void beep() override;
    void startTone(int hz) override;
    void stopTone() override;

    // What happened, for assertions.
    std::string lineOutput;           // code page 437 bytes written before the screen was taken
    bool screenTaken = false;
    bool screenReleased = false;
    bool finished = false;
    int presentCount = 0;
    int dryReads = 0;                 // waits for a key after the script ran out
    std::vector<std::string> epilogue;  // rows left on the normal screen, as UTF-8
    std::vector<int> tones;           // each tone started (Hz); 0 for each stop
    int beeps = 0;
    ScreenGrid lastPresented;

private:
    struct Step {
        enum class Kind { Key, Pause, Break } kind;
        std::uint8_t byte = 0;
        long millis = 0;
    };
    ScriptedClock& clock;
    std::deque<Step> script;
    bool breakSignalled = false;
};

}  // namespace console
