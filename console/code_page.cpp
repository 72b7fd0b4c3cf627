// Run-time conversions between code page 437 and UTF-8.
#include "code_page.h"

namespace console {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits: U+00E4 gives 0xC0 | 3 = C3, then 0x80 | 0x24 = A4.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a first guess: a character from U+0800 up takes three bytes, and the string then grows
    // by itself.
    out.reserve(bytes.size() * 2);
    for (char b : bytes) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(b)));
    return out;
}

std::string utf8ToCp437(std::string_view utf8, char missing) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        auto decoded = decodeUtf8(utf8, pos);
        if (!decoded) {
            // A byte that starts no valid sequence is kept as it is, and moving on by just one
            // lets decoding resume at the very next byte.
            out += utf8[pos++];
            continue;
        }
        auto byte = unicodeToCp437(decoded->value);
        // One character gives one byte here, whatever its UTF-8 length; `missing` stands in when
        // the code page lacks it.
        out += byte ? static_cast<char>(*byte) : missing;
        pos += decoded->length;
    }
    return out;
}

// A single invalid sequence decides against UTF-8. Empty or pure ASCII text also gives false,
// having no multibyte character as evidence.
bool looksLikeUtf8(std::string_view text) {
    bool multibyte = false;
    for (std::size_t pos = 0; pos < text.size();) {
        auto decoded = decodeUtf8(text, pos);
        if (!decoded) return false;
        multibyte = multibyte || decoded->length > 1;
        pos += decoded->length;
    }
    return multibyte;
}

}  // namespace console
