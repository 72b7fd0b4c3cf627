/*
 * Feeds a program queued keys, breaks and pauses, and records what it shows and sounds. press,
 * pause and ctrlBreak append steps to one queue, which readKeyByte consumes from the front.
 * Waiting on a pause advances the clock, held by reference, so it must outlive the backend.
 */
#include "scripted_backend.h"

#include <algorithm>

#include "run_error.h"

namespace console {

namespace {
constexpr long millisPerDay = 24L * 3600 * 1000;
// After this many Esc keys given to a program whose script ran out, it is stopped by force.
constexpr int dryEscLimit = 20;
}  // namespace

ScriptedClock::ScriptedClock(DateTime start) { set(start); }

void ScriptedClock::set(DateTime time) {
    date = time;
    millisOfDay = ((time.hour * 60LL + time.minute) * 60 + time.second) * 1000 + time.millisecond;
}

// Wraps at midnight while the date stays: 23:59:59.500 plus 1000 ms gives 00:00:00.500 on the same
// date.
void ScriptedClock::advance(long milliseconds) { millisOfDay = (millisOfDay + milliseconds) % millisPerDay; }

DateTime ScriptedClock::now() {
    DateTime t = date;
    long long ms = millisOfDay;
    t.millisecond = static_cast<int>(ms % 1000);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.hour = static_cast<int>(ms / 3600000);
    return t;
}

ScriptedBackend::ScriptedBackend(ScriptedClock& clockToMove) : clock(clockToMove) {}

ScriptedBackend& ScriptedBackend::press(std::string_view keyBytes) {
    for (char c : keyBytes) script.push_back(Step{Step::Kind::Key, static_cast<std::uint8_t>(c)});
    return *this;
}

ScriptedBackend& ScriptedBackend::pause(long milliseconds) {
    script.push_back(Step{Step::Kind::Pause, 0, milliseconds});
    return *this;
}

ScriptedBackend& ScriptedBackend::ctrlBreak() {
    script.push_back(Step{Step::Kind::Break});
    return *this;
}

void ScriptedBackend::writeLineOutput(std::string_view cp437) { lineOutput += cp437; }

void ScriptedBackend::takeScreen() { screenTaken = true; }

void ScriptedBackend::present(const ScreenGrid& grid, CursorState) {
    ++presentCount;
    lastPresented = grid;
}

void ScriptedBackend::releaseScreen() { screenReleased = true; }

void ScriptedBackend::finish(const ScreenGrid& grid, int epilogueRows) {
    finished = true;
    for (int y = 1; y <= epilogueRows; ++y) epilogue.push_back(grid.rowText(y));
}

std::optional<std::uint8_t> ScriptedBackend::readKeyByte(int timeoutMs) {
    while (!script.empty()) {
        Step& step = script.front();
        switch (step.kind) {
        case Step::Kind::Key: {
            // Copied before pop_front, which destroys the element that step refers to.
            std::uint8_t byte = step.byte;
            script.pop_front();
            return byte;
        }
        case Step::Kind::Break:
            script.pop_front();
            return std::uint8_t{3};
        case Step::Kind::Pause:
            // A poll neither waits nor uses up the pause, so polling alone never gets past it.
            if (timeoutMs == 0) return std::nullopt;
            // The wait ends inside the pause: with 500 ms queued and a timeout of 200, the clock
            // moves 200 and 300 stay for the next read.
            if (timeoutMs > 0 && timeoutMs < step.millis) {
                clock.advance(timeoutMs);
                step.millis -= timeoutMs;
                return std::nullopt;
            }
            clock.advance(step.millis);
            // The rest of the timeout carries over to the next step: 500 less a pause of 200
            // leaves 300. At least 1 is kept, since 0 would turn the wait into a poll. A negative
            // timeout stays as it is and waits out every pause.
            if (timeoutMs > 0) timeoutMs = static_cast<int>(std::max(1L, timeoutMs - step.millis));
            script.pop_front();
        }
    }
    if (timeoutMs == 0) return std::nullopt;
    // Polls are not counted. The first 20 waits on an empty script each return Esc, so a program
    // can leave its menus; the 21st throws, which ends a loop that ignores Esc.
    if (++dryReads > dryEscLimit) throw BreakStop{};
    return std::uint8_t{27};
}

void ScriptedBackend::beep() { ++beeps; }
void ScriptedBackend::startTone(int hz) { tones.push_back(hz); }
void ScriptedBackend::stopTone() { tones.push_back(0); }

}  // namespace console
