// Terminal key bytes -> DOS key bytes: a pure state machine fed bytes and the time, with an
// explicit deadline for the bytes it holds back (a lone Esc, a sequence split across reads).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "scan_codes.h"

namespace console {

// Milliseconds on a monotonic clock; the decoder only compares them.
using Millis = std::int64_t;

// Where terminals disagree on what a code means. Chosen from TERM.
enum class KeyDialect {
    Xterm,      // xterm and its kin, VT220, tmux, screen: CSI 23~ and 24~ are F11 and F12
    ShiftedF11, // Linux console, rxvt, PuTTY: CSI 23~ .. 34~ are Shift+F1 .. Shift+F10
};

KeyDialect keyDialectForTerm(std::string_view term);

class KeyDecoder {
public:
    explicit KeyDecoder(KeyDialect dialect = KeyDialect::Xterm, int escDelayMs = 25);

    // One byte from the terminal, received at `now`. Held bytes whose deadline has passed
    // are settled first, so a late byte never joins an old sequence.
    void feed(std::uint8_t byte, Millis now);
    void feed(std::string_view bytes, Millis now);
    // When held bytes must be settled if nothing more arrives; none when nothing is held.
    std::optional<Millis> deadline() const;
    // Settles held bytes once their deadline has passed: a lone Esc becomes Esc, the start
    // of a sequence becomes Alt plus its letter, an unfinished sequence is dropped.
    void expire(Millis now);

    bool hasKey() const { return !keys.empty(); }
    // The next DOS key byte: an extended key comes as 0 and then its scan code.
    std::optional<std::uint8_t> takeKey();

private:
    enum class State { Ground, Escape, Csi, LinuxFunction, Ss3, String, StringEscape, Utf8 };

    void feedGround(std::uint8_t byte);
    void feedEscape(std::uint8_t byte);
    void feedCsi(std::uint8_t byte);
    void feedSs3(std::uint8_t byte);
    void feedString(std::uint8_t byte);
    void feedUtf8(std::uint8_t byte);
    bool emitArrowOrFunctionKey(std::uint8_t final, int modifiers);
    void finishCsi(std::uint8_t final);
    void finishSs3(std::uint8_t final);
    void resetSequence();
    void emit(std::uint8_t byte) { keys.push_back(byte); }
    void emitExtended(int scanCode);
    void emitAlt(std::uint8_t byte);
    // The key of a parsed sequence: its number or letter and the xterm modifier bits.
    void emitCursorKey(CursorKey key, int modifiers);
    void emitFunctionKey(int number, int modifiers);
    void emitTildeKey(int code, int modifiers);
    int parameter(int index, int fallback) const;

    KeyDialect dialect;
    int escDelay;
    State state = State::Ground;
    Millis heldUntil = 0;
    bool altPrefix = false;       // an Esc before the sequence: the key comes with Alt
    std::uint8_t introducer = 0;  // the byte after Esc that opened the sequence
    bool privateMarker = false;   // "<", "=", ">" or "?" first: an answer, never a key
    bool overlong = false;
    int sequenceLength = 0;
    static constexpr int maxParameters = 8;
    int parameters[maxParameters] = {};
    int parameterCount = 0;
    bool intermediate = false;
    char32_t utf8Value = 0;
    int utf8Remaining = 0;
    std::deque<std::uint8_t> keys;
};

}  // namespace console
