// Code page 437: the byte <-> Unicode table, UTF-8 helpers and the compile-time
// literal helper that turns the UTF-8 texts of the source into code page 437 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Every byte has its glyph: the control range shows as the PC's symbols (0x01 ☺ .. 0x1F ▼),
// 0x7F as ⌂, 0xFF as a no-break space.
inline constexpr std::array<char32_t, 256> cp437ToUnicodeTable = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char32_t cp437ToUnicode(std::uint8_t byte) { return cp437ToUnicodeTable[byte]; }

// What a screen cell shows: the glyph, with 0x00 and 0xFF as plain blanks.
constexpr char32_t displayGlyph(std::uint8_t byte) {
    return byte == 0x00 || byte == 0xFF ? U' ' : cp437ToUnicodeTable[byte];
}

// The code page 437 byte of a Unicode character. ASCII (the control codes included) maps to
// itself; the PC's control-range glyphs map back to their bytes; anything else has none.
constexpr std::optional<std::uint8_t> unicodeToCp437(char32_t c) {
    if (c < 0x80) return static_cast<std::uint8_t>(c);
    for (int b = 0x80; b < 256; ++b)
        if (cp437ToUnicodeTable[b] == c) return static_cast<std::uint8_t>(b);
    for (int b = 1; b < 0x20; ++b)
        if (cp437ToUnicodeTable[b] == c) return static_cast<std::uint8_t>(b);
    if (c == 0x2302) return std::uint8_t{0x7F};
    return std::nullopt;
}

// Decodes one UTF-8 sequence at text[pos]: the character and its length, or nullopt when the
// bytes there are no complete, valid (shortest-form, non-surrogate) sequence.
struct Utf8Char {
    char32_t value;
    std::size_t length;
};
constexpr std::optional<Utf8Char> decodeUtf8(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return std::nullopt;
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byteAt(pos);
    if (lead < 0x80) return Utf8Char{lead, 1};
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) return std::nullopt;
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return Utf8Char{value, length};
}

void appendUtf8(std::string& out, char32_t c);

// Code page 437 bytes as UTF-8 text, each byte its glyph (control range included).
std::string cp437ToUtf8(std::string_view bytes);

// UTF-8 text as code page 437 bytes; a character code page 437 lacks becomes `missing`,
// and bytes that are no valid UTF-8 pass unchanged.
std::string utf8ToCp437(std::string_view utf8, char missing = '?');

// True when the text is valid UTF-8 and holds at least one multibyte character: the sign
// that a text file was written by a modern editor rather than in code page 437.
bool looksLikeUtf8(std::string_view text);

// A code page 437 text made at compile time from a UTF-8 literal; a character outside
// code page 437 stops the build.
template <std::size_t Capacity>
struct Cp437Literal {
    std::array<char, Capacity> bytes{};
    std::size_t size = 0;
    constexpr operator std::string_view() const { return {bytes.data(), size}; }
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

template <std::size_t N>
consteval Cp437Literal<N> cp437(const char (&utf8)[N]) {
    Cp437Literal<N> out;
    std::string_view text(utf8, N - 1);
    for (std::size_t pos = 0; pos < text.size();) {
        auto decoded = decodeUtf8(text, pos);
        if (!decoded) throw "invalid UTF-8 in a code page 437 literal";
        auto byte = unicodeToCp437(decoded->value);
        if (!byte) throw "character outside code page 437";
        out.bytes[out.size++] = static_cast<char>(*byte);
        pos += decoded->length;
    }
    return out;
}

}  // namespace console
