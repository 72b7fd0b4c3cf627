/*
 * Passes single Windows console key events to dosKeyBytes and compares the bytes a DOS program
 * would read. An event gives one code page 437 byte, a 0 and a scan code for an extended key, or
 * nothing at all. Each row is a complete event, so the rows do not depend on each other or on
 * their order.
 */
#include "console/terminal/windows_keys.h"

#include <gtest/gtest.h>

using namespace console;

namespace {

// These are the bits of the control key state in a Windows console key record. AltGr arrives as
// leftCtrl and rightAlt together.
constexpr std::uint32_t rightAlt = 0x01;
constexpr std::uint32_t leftAlt = 0x02;
constexpr std::uint32_t leftCtrl = 0x08;
constexpr std::uint32_t shift = 0x10;
constexpr std::uint32_t enhanced = 0x100;

// The braces list the characters one by one, which keeps the leading 0 in the string.
std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

}  // namespace

TEST(WindowsKeys, EventsGiveTheDosKeyBytes) {
    struct Case {
        const char* what;
        // The fields are key down, virtual key code, character and modifier state.
        ConsoleKeyEvent event;
        std::string bytes;
    };
    // The character wins over the modifiers for AltGr+2, which has Ctrl and Alt set yet types @.
    // Letting a key go gives nothing, except for Alt (0x12) with a character, which delivers what
    // was typed as keypad digits.
    const Case cases[] = {
        {"a letter", {true, 0x41, u'a', 0}, "a"},
        {"Esc with its character", {true, 0x1B, 0x1B, 0}, "\x1b"},
        {"Esc without one, as wine gives it", {true, 0x1B, 0, 0}, "\x1b"},
        {"Enter", {true, 0x0D, 0x0D, 0}, "\r"},
        {"Ctrl+Enter", {true, 0x0D, 0x0A, leftCtrl}, "\r"},
        {"Backspace", {true, 0x08, 0x08, 0}, "\x08"},
        {"Ctrl+Backspace", {true, 0x08, 0x7F, leftCtrl}, "\x08"},
        {"Ctrl+A", {true, 0x41, 0x01, leftCtrl}, "\x01"},
        {"Up", {true, 0x26, 0, enhanced}, extended(72)},
        {"Up on the keypad without Num Lock", {true, 0x26, 0, 0}, extended(72)},
        {"Home", {true, 0x24, 0, enhanced}, extended(71)},
        {"End", {true, 0x23, 0, enhanced}, extended(79)},
        {"PgUp", {true, 0x21, 0, enhanced}, extended(73)},
        {"PgDn", {true, 0x22, 0, enhanced}, extended(81)},
        {"Ins", {true, 0x2D, 0, enhanced}, extended(82)},
        {"Del", {true, 0x2E, 0, enhanced}, extended(83)},
        {"Ctrl+Left", {true, 0x25, 0, enhanced | leftCtrl}, extended(115)},
        {"Alt+Down", {true, 0x28, 0, enhanced | leftAlt}, extended(160)},
        {"F1", {true, 0x70, 0, 0}, extended(59)},
        {"Shift+F1", {true, 0x70, 0, shift}, extended(84)},
        {"Ctrl+F10", {true, 0x79, 0, leftCtrl}, extended(103)},
        {"F12", {true, 0x7B, 0, 0}, extended(134)},
        {"Shift+Tab", {true, 0x09, 0x09, shift}, extended(15)},
        {"Alt+X", {true, 0x58, u'x', leftAlt}, extended(45)},
        {"AltGr+2 types @", {true, 0x32, u'@', leftCtrl | rightAlt}, "@"},
        {"a code page 437 letter", {true, 0xDE, u'ä', 0}, "\x84"},
        {"Alt and keypad digits, on letting Alt go", {false, 0x12, u'é', 0}, "\x82"},
        {"a key let go", {false, 0x41, u'a', 0}, ""},
        {"Shift alone", {true, 0x10, 0, shift}, ""},
        {"a smiley, which must not become Ctrl+A", {true, 0, u'☺', 0}, ""},
        {"a character outside code page 437", {true, 0, u'€', 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dosKeyBytes(c.event), c.bytes);
    }
}
