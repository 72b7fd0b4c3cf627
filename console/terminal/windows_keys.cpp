// Key events of the Windows console as the PC keyboard's DOS key bytes.
#include "windows_keys.h"

#include <optional>

#include "console/code_page.h"
#include "scan_codes.h"

namespace console {

namespace {

// The virtual-key codes and control-key bits of the Windows console (winuser.h, wincon.h).
constexpr std::uint16_t vkBack = 0x08;
constexpr std::uint16_t vkTab = 0x09;
constexpr std::uint16_t vkReturn = 0x0D;
constexpr std::uint16_t vkEscape = 0x1B;
constexpr std::uint16_t vkMenu = 0x12;  // Alt
constexpr std::uint16_t vkPrior = 0x21;
constexpr std::uint16_t vkDelete = 0x2E;
constexpr std::uint16_t vkF1 = 0x70;
constexpr std::uint16_t vkF12 = 0x7B;
constexpr std::uint32_t rightAlt = 0x01;
constexpr std::uint32_t leftAlt = 0x02;
constexpr std::uint32_t rightCtrl = 0x04;
constexpr std::uint32_t leftCtrl = 0x08;
constexpr std::uint32_t shift = 0x10;

// VK_PRIOR .. VK_DELETE in their order: PgUp, PgDn, End, Home, Left, Up, Right, Down, then
// Select, Print, Execute and Snapshot, which are no cursor keys, then Ins and Del.
std::optional<CursorKey> cursorKeyOf(std::uint16_t virtualKey) {
    using enum CursorKey;
    static constexpr std::optional<CursorKey> keys[] = {PageUp,       PageDown,     End,          Home,
                                                        Left,         Up,           Right,        Down,
                                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                        Insert,       Delete};
    if (virtualKey < vkPrior || virtualKey > vkDelete) return std::nullopt;
    return keys[virtualKey - vkPrior];
}

int modifiersOf(std::uint32_t controlKeys) {
    int modifiers = 0;
    if (controlKeys & shift) modifiers |= shiftModifier;
    if (controlKeys & (leftAlt | rightAlt)) modifiers |= altModifier;
    if (controlKeys & (leftCtrl | rightCtrl)) modifiers |= ctrlModifier;
    return modifiers;
}

std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::string characterBytes(char16_t character) {
    switch (character) {
    case 0x0A: return "\r";    // Ctrl+Enter: Enter, as on the terminal
    case 0x7F: return "\x08";  // Ctrl+Backspace
    default: break;
    }
    if (character < 0x80) return std::string(1, static_cast<char>(character));
    // Only the letters and signs above ASCII: a typed smiley must not become Ctrl+A.
    auto cp = unicodeToCp437(character);
    if (cp && *cp >= 0x80) return std::string(1, static_cast<char>(*cp));
    return {};
}

}  // namespace

std::string dosKeyBytes(const ConsoleKeyEvent& event) {
    // A character typed as Alt and keypad digits arrives when Alt is let go.
    if (!event.keyDown) return event.virtualKey == vkMenu && event.character != 0 ? characterBytes(event.character) : "";
    int modifiers = modifiersOf(event.controlKeys);
    if (auto key = cursorKeyOf(event.virtualKey)) return extended(cursorScanCode(*key, modifiers));
    if (event.virtualKey >= vkF1 && event.virtualKey <= vkF12)
        return extended(functionScanCode(event.virtualKey - vkF1 + 1, modifiers));
    if (event.virtualKey == vkTab && (modifiers & shiftModifier)) return extended(15);
    // wine gives Esc without its character.
    char16_t character = event.character;
    if (character == 0 && (event.virtualKey == vkEscape || event.virtualKey == vkReturn ||
                           event.virtualKey == vkBack || event.virtualKey == vkTab))
        character = event.virtualKey;
    if (character == 0 || (character >= 0xD800 && character <= 0xDFFF)) return {};
    // AltGr is Ctrl and Alt together and types characters (@, { and } on Nordic keyboards).
    bool altGr = (modifiers & altModifier) && (modifiers & ctrlModifier);
    if ((modifiers & altModifier) && !altGr && character < 0x80) {
        auto byte = static_cast<std::uint8_t>(character == 0x0A ? 0x0D : character);
        if (int scanCode = altScanCode(byte); scanCode != 0) return extended(scanCode);
        if (byte != ' ' && byte >= 0x20) return {};
    }
    return characterBytes(character);
}

}  // namespace console
