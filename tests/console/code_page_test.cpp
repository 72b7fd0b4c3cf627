/*
 * Checks the conversions between code page 437, Unicode and UTF-8, and the bounded string that
 * holds converted text. The round trips cover all 256 byte values, and the glyph table pins single
 * values that a consistently wrong mapping would still bring back unchanged.
 */
#include "console/code_page.h"
#include "console/short_string.h"

#include <gtest/gtest.h>

using namespace console;

TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b)));
        // Ends the test before the dereference when a code point finds no way back.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, b);
    }
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
}

TEST(CodePage, KnownGlyphs) {
    struct Case {
        int byte;
        const char* utf8;
    } cases[] = {{0x01, "☺"}, {0x18, "↑"}, {0x19, "↓"}, {0x7F, "⌂"}, {0x84, "ä"}, {0x86, "å"}, {0x8E, "Ä"},
                 {0x8F, "Å"}, {0x94, "ö"}, {0x99, "Ö"}, {0xB0, "░"}, {0xB2, "▓"}, {0xC4, "─"}, {0xDA, "┌"},
                 {0xFE, "■"}, {0xE1, "ß"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(CodePage, CompileTimeLiteralSpellsFinnishInCodePage437) {
    constexpr auto text = cp437("Näppäinohjeet ┌[■]");
    // 18 characters make 18 bytes, although the UTF-8 source spelling is longer.
    static_assert(text.view().size() == 18);
    EXPECT_EQ(text.view(), "N\x84pp\x84inohjeet \xDA[\xFE]");
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp437("€uro ✓"), "?uro ?");
    // 0xFF cannot occur in UTF-8, so the text comes back byte for byte instead of with question
    // marks.
    EXPECT_EQ(utf8ToCp437("\xFFraw"), "\xFFraw");
}

TEST(CodePage, Utf8DetectionNeedsValidMultibyteText) {
    EXPECT_TRUE(looksLikeUtf8("Pelit ä"));
    EXPECT_FALSE(looksLikeUtf8("plain ascii"));
    EXPECT_FALSE(looksLikeUtf8("P\x84iv\x84"));  // code page 437 "Päivä"
}

TEST(ShortStringTest, KeepsTheFirstNCharactersOfALongerText) {
    struct Case {
        std::string_view text;
        std::string_view kept;
    } cases[] = {{"", ""}, {"peli7.vkt", "peli7.vkt"}, {"peli42.vkt", "peli42.vkt"}, {"peli123.vkt", "peli123.vk"}};
    // "peli123.vkt" has 11 characters and loses its last one at capacity 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ShortString<10> s(c.text);
        EXPECT_EQ(s.view(), c.kept);
        EXPECT_EQ(s.length, c.kept.size());
    }
    ShortString<10> s("abc");
    // Positions count from 1, as the first character shows.
    EXPECT_EQ(s.at(1), 'a');
    EXPECT_EQ(s.at(3), 'c');
    EXPECT_EQ(s.at(4), 0) << "past the end reads as 0";
    s.assign("x");
    EXPECT_EQ(s.view(), "x");
}
