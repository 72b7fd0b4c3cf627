/*
 * Checks how the games get their alphabetical order and how a list position gets its tip file
 * name. The ordering is tested first on bare first characters, then through the browser, which
 * writes its names to salvari.tmp and fills alphaIndex with game numbers. The last test follows
 * that index from list position to game number. Games and list positions count from 1.
 */
#include <gtest/gtest.h>

#include "browser_session.h"

using namespace testing_support;

namespace {

std::vector<std::int16_t> orderOf(const std::vector<int>& firstCharacters) {
    std::vector<std::uint8_t> bytes(firstCharacters.begin(), firstCharacters.end());
    return salvari::alphabeticalOrder(bytes);
}

void setNames(salvari::Browser& b, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) b.gameNames[i + 1].assign(cp(names[i]));
}

}  // namespace

TEST(AlphabeticalOrder, ByTheUpperCasedCodeOfTheFirstCharacter) {
    // The line of an empty name in the scratch file is just CR LF, so its first character reads
    // back as CR, code 13.
    constexpr int empty = 13;
    struct Case {
        const char* what;
        std::vector<int> first;  // first character read back for games 1, 2, ...
        std::vector<std::int16_t> order;
    };
    // Equal characters keep the order of their game numbers. In the first case 2 is 50, a and A
    // both count as 65, B is 66, Z is 90 and 142 comes last, which gives 3, 2, 6, 5, 1, 4. Code 13
    // gets no position, but its neighbours 12 and 14 do.
    const Case cases[] = {
        {"Zork aladdin 2001 Ääni Bubble Alpha", {'Z', 'a', '2', 142, 'B', 'A'}, {3, 2, 6, 5, 1, 4}},
        {"digits in code order, 1 between 0 and 2", {'2', '1', '0', '9'}, {3, 2, 1, 4}},
        {"blank, hyphen and 0 get positions", {'B', ' ', '-', '0'}, {2, 3, 4, 1}},
        {"empty names get none", {empty, 'B', empty, 'A'}, {4, 2}},
        {"all empty", {empty, empty, empty}, {}},
        {"a-z upper-cased, other letters keep their codes", {142, 132, 'z', 'Z', 'a'}, {5, 3, 4, 2, 1}},
        {"codes above 153 after Ö", {225, 153, 129, 154}, {3, 2, 4, 1}},
        {"signs between the letters", {'[', 'a', '`', '{', '@', 127}, {5, 2, 1, 3, 4, 6}},
        {"low control codes first", {'A', 1, 12, 14}, {2, 3, 4, 1}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(orderOf(c.first), c.order);
    }
}

TEST(AlphabeticalOrder, TheScratchFileHoldsAll500NamesAndStays) {
    ScriptedPlatform p;
    withBrowser(p, [](salvari::Browser& b) {
        setNames(b, {"Zork", "aladdin", "2001", "Ääni", "Bubble", "Alpha"});
        b.gameCount = 6;
        // Six names fill positions 1 to 6, so this marker must survive.
        b.alphaIndex[7] = 99;
        b.currentGame = 4;
        b.buildAlphaOrder();
        const std::int16_t expected[] = {0, 3, 2, 6, 5, 1, 4, 99, 0};
        for (int position = 0; position <= 8; ++position) {
            SCOPED_TRACE(position);
            EXPECT_EQ(b.alphaIndex[position], expected[position]);
        }
        EXPECT_EQ(b.currentGame, 4);
    });
    std::string expected = cp("Zork\r\naladdin\r\n2001\r\nÄäni\r\nBubble\r\nAlpha\r\n");
    // Unused slots get a line too: 494 empty ones after the six names.
    for (int line = 7; line <= 500; ++line) expected += "\r\n";
    EXPECT_EQ(p.dir.readFile("salvari.tmp"), expected);
}

TEST(AlphabeticalOrder, EntriesAfterTheCountAreOrderedToo) {
    ScriptedPlatform p;
    withBrowser(p, [](salvari::Browser& b) {
        setNames(b, {"Beta", "", "Alpha"});
        // Just the first letters count, so game 500 comes after Alpha, game 3, despite its
        // spelling.
        b.gameNames[500].assign("Aardvark");
        b.gameCount = 2;
        b.buildAlphaOrder();
        EXPECT_EQ(b.alphaIndex[1], 3);
        EXPECT_EQ(b.alphaIndex[2], 500);
        EXPECT_EQ(b.alphaIndex[3], 1);
        EXPECT_EQ(b.alphaIndex[4], 0);
    });
}

TEST(TipFileName, CutToTenCharactersAfterTheScratchFileRoundTrip) {
    struct Case {
        int orderMode;
        int position;
        int gameThere;  // alphaIndex at the position, in alphabetical order
        std::string name;
        std::string scratch;
    };
    // peli123.vkt has 11 characters: the scratch file keeps them all, while the stored name loses
    // the t. Mode 1 looks the game up in alphaIndex; modes 0 and 2 use the position itself.
    const Case cases[] = {
        {0, 7, 0, "peli7.vkt", "peli7.vkt"},
        {0, 42, 0, "peli42.vkt", "peli42.vkt"},
        {2, 99, 0, "peli99.vkt", "peli99.vkt"},
        {0, 123, 0, "peli123.vk", "peli123.vkt"},
        {0, 500, 0, "peli500.vk", "peli500.vkt"},
        {0, 0, 0, "peli0.vkt", "peli0.vkt"},
        {1, 3, 123, "peli123.vk", "peli123.vkt"},
        {1, 7, 4, "peli4.vkt", "peli4.vkt"},
        {1, 9, 0, "peli0.vkt", "peli0.vkt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scratch + " at " + std::to_string(c.position));
        ScriptedPlatform p;
        withBrowser(p, [&](salvari::Browser& b) {
            b.orderMode = static_cast<std::int16_t>(c.orderMode);
            b.currentGame = static_cast<std::int16_t>(c.position);
            // In modes 0 and 2 this entry is 0, so a mistaken lookup would give peli0.vkt.
            b.alphaIndex[c.position] = static_cast<std::int16_t>(c.gameThere);
            b.tipFileNames[c.position].assign("old");
            b.buildTipFileName();
            EXPECT_EQ(b.tipFileNames[c.position].str(), c.name);
            EXPECT_EQ(b.tipFileNames[c.position].str(), tipFileName(c.orderMode == 1 ? c.gameThere : c.position));
        });
        EXPECT_EQ(p.dir.readFile("salvari.tmp"), c.scratch);
    }
}
