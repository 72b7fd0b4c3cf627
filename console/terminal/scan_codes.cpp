// The scan-code table of the PC keyboard: cursor keys, function keys and Alt with a key.
#include "scan_codes.h"

#include <array>
#include <string_view>

namespace console {

namespace {

// Finds a key's scan code in one of three ways: a table for the cursor keys, arithmetic for the
// function keys, and the place in a keyboard row for Alt with a character. The functions share no
// state. When several modifiers are held one decides, Alt before Ctrl.
struct ScanCodes {
    int plain;
    int ctrl;
    int alt;
};

// The rows must stay in the order of CursorKey, whose value is the index.
constexpr std::array<ScanCodes, 10> cursorScanCodes = {{
    {71, 119, 151},  // Home
    {72, 141, 152},  // Up
    {73, 132, 153},  // PgUp
    {75, 115, 155},  // Left
    {77, 116, 157},  // Right
    {79, 117, 159},  // End
    {80, 145, 160},  // Down
    {81, 118, 161},  // PgDn
    {82, 146, 162},  // Ins
    {83, 147, 163},  // Del
}};

}  // namespace

// Shift has no column, so it gives the plain code.
int cursorScanCode(CursorKey key, int modifiers) {
    const ScanCodes& codes = cursorScanCodes[static_cast<std::size_t>(key)];
    if (modifiers & altModifier) return codes.alt;
    if (modifiers & ctrlModifier) return codes.ctrl;
    return codes.plain;
}

// F11 and F12 have their own ranges: Ctrl+F3 is 94 + 3 - 1 = 96, Shift+F12 is 135 + 12 - 11 = 136.
int functionScanCode(int number, int modifiers) {
    if (number <= 10) {
        int base = modifiers & altModifier ? 104 : modifiers & ctrlModifier ? 94 : modifiers & shiftModifier ? 84 : 59;
        return base + number - 1;
    }
    int base = modifiers & altModifier ? 139 : modifiers & ctrlModifier ? 137 : modifiers & shiftModifier ? 135 : 133;
    return base + number - 11;
}

int altScanCode(std::uint8_t byte) {
    static constexpr std::string_view rows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static constexpr int rowStart[] = {16, 30, 43};
    // Each shifted row must match its plain row place for place: 's' and 'S' both give 30 + 1 =
    // 31.
    static constexpr std::string_view shiftedRows[] = {"QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    for (int r = 0; r < 3; ++r) {
        auto at = rows[r].find(static_cast<char>(byte));
        if (at == std::string_view::npos) at = shiftedRows[r].find(static_cast<char>(byte));
        if (at != std::string_view::npos) return rowStart[r] + static_cast<int>(at);
    }
    static constexpr std::string_view digits = "1234567890-=";
    static constexpr std::string_view shiftedDigits = "!@#$%^&*()_+";
    auto at = digits.find(static_cast<char>(byte));
    if (at == std::string_view::npos) at = shiftedDigits.find(static_cast<char>(byte));
    if (at != std::string_view::npos) return 120 + static_cast<int>(at);
    switch (byte) {
    case 0x0D: return 28;   // Alt+Enter
    case 0x7F:
    case 0x08: return 14;   // Alt+Backspace
    case 0x09: return 165;  // Alt+Tab
    default: return 0;
    }
}

}  // namespace console
