/*
 * Checks the text form of the database in both directions: parsing a source into games with tip
 * lines, and formatting games back into a source. Canonical text must come back unchanged from
 * parsing and formatting, and a database must survive the opposite trip. The remaining tests feed
 * in loose or faulty text and compare the place and severity of the findings. Text is UTF-8 in the
 * source and code page 437 in the parsed games, so expected tip lines are written as raw bytes.
 */
#include "tools/source_format.h"

#include <gtest/gtest.h>

#include "console/code_page.h"

namespace {

using tools::Database;
using tools::formatSource;
using tools::parseSource;

std::string withHeader(std::string_view games) { return std::string(tools::sourceHeader) + std::string(games); }

TEST(SourceFormat, BuildThenDumpGivesBackTheSameSource) {
    // Each line tries one rule. A blank line between tips is an empty tip, but the one before a
    // game line is only a separator. A leading backslash is removed, which lets a tip begin with
    // "=" or with a backslash, and a backslash alone stands for an empty tip where a blank line
    // would be lost. "#" starts a comment only before the first game.
    const std::string source = withHeader(
        "\n= Doom\n"
        "IDDQD\n"
        "\n"
        "  blanks around   \n"
        "\\= not a game\n"
        "\\\\ a backslash\n"
        "# not a comment here\n"
        "\\\n"
        "\n= Trailing \n"
        "Äö ░▒▓ ☺♪◙→ ⌂\n"
        "\n= \n"
        "\\\n");
    auto parsed = parseSource(source, "s.txt");
    // The message is evaluated only when the assertion fails, and then there is a first finding to
    // describe.
    ASSERT_TRUE(parsed.findings.empty()) << tools::describe(parsed.findings[0]);
    const auto& games = parsed.database.games;
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].name, "Doom");
    EXPECT_EQ(games[0].tipLines, (std::vector<std::string>{"IDDQD", "", "  blanks around   ", "= not a game",
                                                           "\\ a backslash", "# not a comment here", ""}));
    EXPECT_EQ(games[1].name, "Trailing ");
    // The symbols ♪, ◙ and → become bytes 13, 10 and 26. Tip lines may hold them; game names may
    // not.
    EXPECT_EQ(games[1].tipLines, (std::vector<std::string>{"\x8E\x94 \xB0\xB1\xB2 \x01\x0D\x0A\x1A \x7F"}));
    EXPECT_EQ(games[2].name, "");
    EXPECT_EQ(games[2].tipLines, (std::vector<std::string>{""}));
    EXPECT_EQ(formatSource(parsed.database), source);
}

TEST(SourceFormat, EveryByteButZeroSurvivesDumpThenBuild) {
    std::string allBytes, nameBytes;
    for (int b = 1; b < 256; ++b) allBytes += static_cast<char>(b);
    // Takes the first 40 bytes a name may hold, 1 to 43 without 10, 13 and 26, and so also fills a
    // name to its limit.
    for (int b = 1; b < 256 && nameBytes.size() < 40; ++b)
        if (b != 10 && b != 13 && b != 26) nameBytes += static_cast<char>(b);
    // The 255 bytes are split into pieces of 64, 64, 64 and 63, because a line of more than 78
    // characters would bring a warning and the findings must be empty. The short lines after them
    // need escaping, and the second game ends in empty lines that must not be taken for
    // separators.
    Database database{{{nameBytes, {allBytes.substr(0, 64), allBytes.substr(64, 64), allBytes.substr(128, 64),
                                    allBytes.substr(192), "=x", "\\y", "", " "}},
                       {"=", {"", ""}}}};
    auto parsed = parseSource(formatSource(database), "s.txt");
    ASSERT_TRUE(parsed.findings.empty()) << tools::describe(parsed.findings[0]);
    EXPECT_EQ(parsed.database.games, database.games);
}

TEST(SourceFormat, LooseLayoutReadsLikeTheCanonicalOne) {
    auto canonical = parseSource(withHeader("\n= A\none\n\ntwo\n\n= B\nthree\n"), "a.txt");
    // Differs by a byte order mark, a comment of its own, CR LF, extra blank lines, a needless
    // backslash before "two" and no line end at the close. None of this may change the games.
    auto loose = parseSource("\xEF\xBB\xBF# own comment\r\n\r\n\r\n= A\r\none\r\n\r\n\\two\r\n\r\n\r\n= B\r\nthree", "b.txt");
    ASSERT_TRUE(loose.findings.empty()) << tools::describe(loose.findings[0]);
    EXPECT_EQ(loose.database.games, canonical.database.games);
}

TEST(SourceFormat, FaultsNameTheirLineAndColumn) {
    struct Case {
        std::string source;
        std::string place;
        std::string message;
    };
    const std::string longName(41, 'n');
    const std::string fortyName(40, 'n');
    std::string manyGames;
    for (int g = 0; g < 501; ++g) manyGames += "= G\nx\n";
    // A place has a column when one character cannot be read or converted, only a line when the
    // line as a whole breaks a rule, and only the file name when there are no games at all. A game
    // without tips is placed at its own game line.
    const Case cases[] = {
        {"= A\nabc€\n", "s.txt:2:4", "is not in code page 437"},
        {"= A\n\tx\n", "s.txt:2:1", "control character U+0009"},
        {"= A\nab\xFFz\n", "s.txt:2:3", "invalid UTF-8"},
        {"= B€\nx\n", "s.txt:1:2", "is not in code page 437"},
        {"= " + longName + "\nx\n", "s.txt:1", "41 characters long, more than 40"},
        {"= A♪B\nx\n", "s.txt:1", "code 13"},
        {"= A◙B\nx\n", "s.txt:1", "code 10"},
        {"= A→B\nx\n", "s.txt:1", "code 26"},
        {"= A\nx\n" + std::string(256, 'y') + "\n", "s.txt:3", "256 characters long, more than 255"},
        {"= A\nx\n=B\nx\n", "s.txt:3", "a game line is \"= \""},
        {"# c\nstray\n= A\nx\n", "s.txt:2", "text before the first game"},
        {"= A\n\n\n= B\nx\n", "s.txt:1", "no tip lines"},
        {"= A\nx\n= B\n", "s.txt:3", "no tip lines"},
        {manyGames, "s.txt:1001", "more than 500 games"},
        {"", "s.txt", "holds no games"},
        {"# comments only\r\n\r\n#\n", "s.txt", "holds no games"},
    };
    for (const Case& c : cases) {
        // Shortened because the source with 501 games would flood the trace.
        SCOPED_TRACE(c.source.substr(0, 40));
        auto parsed = parseSource(c.source, "s.txt");
        ASSERT_EQ(parsed.findings.size(), 1u);
        EXPECT_TRUE(parsed.findings[0].fault);
        EXPECT_EQ(parsed.findings[0].place, c.place);
        EXPECT_NE(parsed.findings[0].message.find(c.message), std::string::npos) << parsed.findings[0].message;
    }
    // A name of 40 and a line of 255 characters are the longest allowed. The one finding is a
    // warning, since 255 is more than the 78 characters the viewer shows.
    auto edge = parseSource("= " + fortyName + "\n" + std::string(255, 'y') + "\n", "s.txt");
    ASSERT_EQ(edge.findings.size(), 1u);
    EXPECT_FALSE(edge.findings[0].fault);
}

TEST(SourceFormat, EveryFaultIsReportedNotOnlyTheFirst) {
    auto parsed = parseSource("junk\n= A\n€\n= B\n\tx\n", "s.txt");
    // The € line is the only tip of game A, yet the game is not also reported as having no tips.
    ASSERT_EQ(parsed.findings.size(), 3u);
    EXPECT_EQ(parsed.findings[0].place, "s.txt:1");
    EXPECT_EQ(parsed.findings[1].place, "s.txt:3:1");
    EXPECT_EQ(parsed.findings[2].place, "s.txt:5:1");
}

TEST(SourceFormat, WarnsOfWhatTheViewerCuts) {
    std::string many = "= A\n";
    for (int i = 0; i < 401; ++i) many += "line\n";
    auto longGame = parseSource(many, "s.txt");
    ASSERT_EQ(longGame.findings.size(), 1u);
    EXPECT_FALSE(longGame.findings[0].fault);
    EXPECT_EQ(longGame.findings[0].place, "s.txt:1");
    // The warning changes nothing in the data: all 401 lines are kept, although the viewer stops
    // after 400.
    EXPECT_EQ(longGame.database.games[0].tipLines.size(), 401u);

    auto wide = parseSource("= A\n" + std::string(78, 'w') + "\n" + std::string(79, 'w') + "\n", "s.txt");
    ASSERT_EQ(wide.findings.size(), 1u);
    EXPECT_FALSE(wide.findings[0].fault);
    EXPECT_EQ(wide.findings[0].place, "s.txt:3");
}

}  // namespace
