// The key decoder: generic CSI and SS3 parsing with the xterm modifier parameter, the forms
// of xterm, VT220, rxvt, the Linux console, PuTTY, tmux and screen, and DOS scan codes.
#include "key_decoder.h"

#include "console/code_page.h"
#include "scan_codes.h"

namespace console {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr int maxSequenceLength = 256;
constexpr int shiftBit = shiftModifier;
constexpr int altBit = altModifier;
constexpr int ctrlBit = ctrlModifier;
constexpr int metaBit = 8;

bool startsString(std::uint8_t byte) {
    // OSC, DCS, APC, PM and SOS: strings that run to ST (Esc \) or BEL.
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

}  // namespace

KeyDialect keyDialectForTerm(std::string_view term) {
    for (std::string_view prefix : {"linux", "rxvt", "putty"})
        if (term.substr(0, prefix.size()) == prefix) return KeyDialect::ShiftedF11;
    return KeyDialect::Xterm;
}

KeyDecoder::KeyDecoder(KeyDialect dialectToUse, int escDelayMs) : dialect(dialectToUse), escDelay(escDelayMs) {}

void KeyDecoder::feed(std::string_view bytes, Millis now) {
    for (char c : bytes) feed(static_cast<std::uint8_t>(c), now);
}

void KeyDecoder::feed(std::uint8_t byte, Millis now) {
    expire(now);
    switch (state) {
    case State::Ground: feedGround(byte); break;
    case State::Escape: feedEscape(byte); break;
    case State::Csi: feedCsi(byte); break;
    case State::LinuxFunction:
        state = State::Ground;
        if (byte >= 'A' && byte <= 'E') emitFunctionKey(byte - 'A' + 1, altPrefix ? altBit : 0);
        break;
    case State::Ss3: feedSs3(byte); break;
    case State::String:
    case State::StringEscape: feedString(byte); break;
    case State::Utf8: feedUtf8(byte); break;
    }
    if (state != State::Ground) heldUntil = now + escDelay;
}

std::optional<Millis> KeyDecoder::deadline() const {
    if (state == State::Ground) return std::nullopt;
    return heldUntil;
}

void KeyDecoder::expire(Millis now) {
    if (state == State::Ground || now < heldUntil) return;
    bool bare = sequenceLength == 0;
    switch (state) {
    case State::Escape:
        emit(esc);
        if (altPrefix) emit(esc);
        break;
    case State::Csi:
    case State::Ss3:
    case State::String:
        // Esc and one letter, then silence: the user pressed Alt and that letter.
        if (bare) {
            if (altPrefix) emit(esc);
            emitAlt(introducer);
        }
        break;
    default: break;
    }
    state = State::Ground;
}

std::optional<std::uint8_t> KeyDecoder::takeKey() {
    if (keys.empty()) return std::nullopt;
    std::uint8_t byte = keys.front();
    keys.pop_front();
    return byte;
}

void KeyDecoder::emitExtended(int scanCode) {
    emit(0);
    emit(static_cast<std::uint8_t>(scanCode));
}

void KeyDecoder::emitAlt(std::uint8_t byte) {
    if (byte == 0x0A) byte = 0x0D;  // Enter, whichever the terminal sends
    int scanCode = altScanCode(byte);
    if (scanCode != 0)
        emitExtended(scanCode);
    else if (byte == ' ' || byte < 0x20)
        feedGround(byte);  // as without Alt: NUL stays a whole key, LF stays Enter
}

void KeyDecoder::resetSequence() {
    introducer = 0;
    privateMarker = false;
    overlong = false;
    intermediate = false;
    sequenceLength = 0;
    parameterCount = 0;
    for (int& p : parameters) p = 0;
}

void KeyDecoder::feedGround(std::uint8_t byte) {
    switch (byte) {
    case esc:
        state = State::Escape;
        altPrefix = false;
        return;
    case 0x0A:
    case 0x0D: emit(13); return;
    case 0x7F:
    case 0x08: emit(8); return;
    case 0x00: emitExtended(3); return;  // Ctrl+@, as the PC keyboard gives it
    default: break;
    }
    if (byte < 0x80) {
        emit(byte);
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        utf8Remaining = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        utf8Value = byte & (0x3F >> utf8Remaining);
        state = State::Utf8;
    }
}

void KeyDecoder::feedUtf8(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        state = State::Ground;
        feedGround(byte);
        return;
    }
    utf8Value = (utf8Value << 6) | (byte & 0x3F);
    if (--utf8Remaining > 0) return;
    state = State::Ground;
    // Only the letters and signs above ASCII: a typed smiley must not become Ctrl+A.
    auto cp = unicodeToCp437(utf8Value);
    if (cp && *cp >= 0x80) emit(*cp);
}

void KeyDecoder::feedEscape(std::uint8_t byte) {
    if (byte == esc) {
        // Esc Esc then a sequence is Alt plus that key (rxvt); a third Esc lets the first go.
        if (altPrefix) emit(esc);
        altPrefix = true;
        return;
    }
    if (byte == '[' || byte == 'O') {
        resetSequence();
        introducer = byte;
        state = byte == '[' ? State::Csi : State::Ss3;
        return;
    }
    if (altPrefix) {
        emit(esc);
        altPrefix = false;
    }
    if (startsString(byte)) {
        resetSequence();
        introducer = byte;
        state = State::String;
        return;
    }
    state = State::Ground;
    if (byte >= 0x80) {
        feedGround(byte);
        return;
    }
    emitAlt(byte);
}

int KeyDecoder::parameter(int index, int fallback) const {
    if (index >= parameterCount) return fallback;
    return parameters[index] == 0 ? fallback : parameters[index];
}

void KeyDecoder::feedCsi(std::uint8_t byte) {
    if (byte == esc) {
        state = State::Escape;
        altPrefix = false;
        return;
    }
    if (byte < 0x20 || byte > 0x7E) {
        // Not part of a sequence: the sequence was broken off, the byte stands for itself.
        state = State::Ground;
        feedGround(byte);
        return;
    }
    if (sequenceLength == 0 && byte == '[') {
        state = State::LinuxFunction;
        return;
    }
    if (++sequenceLength > maxSequenceLength) overlong = true;
    if (byte >= '0' && byte <= '9') {
        if (parameterCount == 0) parameterCount = 1;
        if (parameterCount <= maxParameters) {
            int& p = parameters[parameterCount - 1];
            if (p < 10000) p = p * 10 + (byte - '0');
        }
    } else if (byte == ';') {
        if (parameterCount == 0) parameterCount = 1;
        if (++parameterCount > maxParameters) overlong = true;
    } else if (byte >= 0x3C && byte <= 0x3F) {
        privateMarker = true;
    } else if (byte == ':') {
        overlong = true;  // sub-parameters belong to forms this decoder does not know
    } else if (byte == '$' && !privateMarker && !intermediate && parameterCount == 1) {
        // rxvt ends a Shift+key with "$" where others would write an intermediate byte.
        state = State::Ground;
        if (!overlong) emitTildeKey(parameter(0, 0), shiftBit | (altPrefix ? altBit : 0));
    } else if (byte < 0x30) {
        intermediate = true;
    } else if (byte >= 0x40) {
        state = State::Ground;
        finishCsi(byte);
    }
}

// The finals that CSI and SS3 share: the arrows, Home, End and F1 to F4.
bool KeyDecoder::emitArrowOrFunctionKey(std::uint8_t final, int modifiers) {
    switch (final) {
    case 'A': emitCursorKey(CursorKey::Up, modifiers); return true;
    case 'B': emitCursorKey(CursorKey::Down, modifiers); return true;
    case 'C': emitCursorKey(CursorKey::Right, modifiers); return true;
    case 'D': emitCursorKey(CursorKey::Left, modifiers); return true;
    case 'H': emitCursorKey(CursorKey::Home, modifiers); return true;
    case 'F': emitCursorKey(CursorKey::End, modifiers); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': emitFunctionKey(final - 'P' + 1, modifiers); return true;
    default: return false;
    }
}

void KeyDecoder::finishCsi(std::uint8_t final) {
    if (privateMarker || intermediate || overlong) return;
    int modifiers = parameterCount >= 2 ? parameter(1, 1) - 1 : 0;
    if (modifiers & metaBit) modifiers |= altBit;
    if (altPrefix) modifiers |= altBit;
    if (emitArrowOrFunctionKey(final, modifiers)) return;
    switch (final) {
    case 'Z': emitExtended(15); return;  // Shift+Tab
    // rxvt: Shift+arrows as lower-case finals, Ctrl and Ctrl+Shift as "^" and "@".
    case 'a': emitCursorKey(CursorKey::Up, modifiers | shiftBit); return;
    case 'b': emitCursorKey(CursorKey::Down, modifiers | shiftBit); return;
    case 'c': emitCursorKey(CursorKey::Right, modifiers | shiftBit); return;
    case 'd': emitCursorKey(CursorKey::Left, modifiers | shiftBit); return;
    case '~': emitTildeKey(parameter(0, 0), modifiers); return;
    case '^': emitTildeKey(parameter(0, 0), modifiers | ctrlBit); return;
    case '@': emitTildeKey(parameter(0, 0), modifiers | ctrlBit | shiftBit); return;
    default: return;  // keypad 5, focus reports, answers to queries: nothing
    }
}

void KeyDecoder::emitTildeKey(int code, int modifiers) {
    switch (code) {
    case 1:
    case 7: emitCursorKey(CursorKey::Home, modifiers); return;
    case 2: emitCursorKey(CursorKey::Insert, modifiers); return;
    case 3: emitCursorKey(CursorKey::Delete, modifiers); return;
    case 4:
    case 8: emitCursorKey(CursorKey::End, modifiers); return;
    case 5: emitCursorKey(CursorKey::PageUp, modifiers); return;
    case 6: emitCursorKey(CursorKey::PageDown, modifiers); return;
    default: break;
    }
    if (code >= 11 && code <= 15) {
        emitFunctionKey(code - 10, modifiers);
    } else if (code >= 17 && code <= 21) {
        emitFunctionKey(code - 11, modifiers);
    } else if (code == 23 || code == 24) {
        // F11 and F12 on xterm; where Shift+F1 and Shift+F2 send them, rxvt marks the real
        // Shift+F11 and Shift+F12 with "$".
        if (dialect == KeyDialect::ShiftedF11 && !(modifiers & shiftBit))
            emitFunctionKey(code - 22, modifiers | shiftBit);
        else
            emitFunctionKey(code - 12, modifiers);
    } else if (code == 25 || code == 26) {
        emitFunctionKey(code - 22, modifiers | shiftBit);
    } else if (code == 28 || code == 29) {
        emitFunctionKey(code - 23, modifiers | shiftBit);
    } else if (code >= 31 && code <= 34) {
        emitFunctionKey(code - 24, modifiers | shiftBit);
    }
}

void KeyDecoder::emitCursorKey(CursorKey key, int modifiers) { emitExtended(cursorScanCode(key, modifiers)); }

void KeyDecoder::emitFunctionKey(int number, int modifiers) { emitExtended(functionScanCode(number, modifiers)); }

void KeyDecoder::feedSs3(std::uint8_t byte) {
    if (byte == esc) {
        state = State::Escape;
        altPrefix = false;
        return;
    }
    if (byte < 0x20 || byte > 0x7E) {
        state = State::Ground;
        if (sequenceLength == 0) emitAlt('O');
        feedGround(byte);
        return;
    }
    ++sequenceLength;
    if (byte >= '0' && byte <= '9') {
        if (parameterCount == 0) parameterCount = 1;
        int& p = parameters[0];
        if (p < 10000) p = p * 10 + (byte - '0');
        return;
    }
    if (byte == ';') {
        overlong = true;
        return;
    }
    state = State::Ground;
    if (!overlong) finishSs3(byte);
}

void KeyDecoder::finishSs3(std::uint8_t final) {
    // Old xterms put the modifier straight after SS3: Esc O 5 C is Ctrl+Right.
    int modifiers = parameterCount == 1 ? parameter(0, 1) - 1 : 0;
    if (modifiers & metaBit) modifiers |= altBit;
    if (altPrefix) modifiers |= altBit;
    if (emitArrowOrFunctionKey(final, modifiers)) return;
    switch (final) {
    // rxvt: Ctrl+arrows.
    case 'a': emitCursorKey(CursorKey::Up, modifiers | ctrlBit); return;
    case 'b': emitCursorKey(CursorKey::Down, modifiers | ctrlBit); return;
    case 'c': emitCursorKey(CursorKey::Right, modifiers | ctrlBit); return;
    case 'd': emitCursorKey(CursorKey::Left, modifiers | ctrlBit); return;
    case 'M': emit(13); return;  // keypad Enter
    default: break;
    }
    // The keypad in application mode: Esc O p .. y are the digits, j .. o and X the signs.
    static constexpr std::string_view keypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') emit(static_cast<std::uint8_t>(keypad[final - 'j']));
    else if (final == 'X') emit('=');
}

void KeyDecoder::feedString(std::uint8_t byte) {
    if (state == State::StringEscape) {
        state = State::Ground;
        if (byte != '\\') {
            state = State::Escape;
            altPrefix = false;
            feedEscape(byte);
        }
        return;
    }
    if (byte == esc) {
        state = State::StringEscape;
    } else if (byte == 0x07 || byte == 0x18 || byte == 0x1A) {
        state = State::Ground;  // BEL ends an OSC; CAN and SUB cancel any string
    } else if (sequenceLength < maxSequenceLength) {
        ++sequenceLength;
    }
}

}  // namespace console
