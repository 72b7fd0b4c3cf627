/*
 * Guards the shipped sample files by running them through the same parser and converter as the
 * data tool. The game source has to parse without findings and format back to identical bytes, and
 * the settings have to convert to an exact list of lines.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "console/code_page.h"
#include "tools/source_format.h"
#include "tools/text_convert.h"

namespace {

std::string readSample(const char* name) {
    std::ifstream in(std::filesystem::path(SAMPLE_DIR) / name, std::ios::binary);
    // Does not end the test: a missing file is reported here by name and then read as empty text.
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleDatabase, BuildsCleanlyAndDumpsBackToItsSource) {
    const std::string source = readSample("pelit.txt");
    auto parsed = tools::parseSource(source, "pelit.txt");
    // Warnings fail the test as well as faults, and each is listed.
    for (const auto& finding : parsed.findings) ADD_FAILURE() << tools::describe(finding);
    // Holds only while pelit.txt keeps the canonical layout that formatSource writes, header
    // included.
    EXPECT_EQ(tools::formatSource(parsed.database), source);

    const auto& games = parsed.database.games;
    EXPECT_GT(games.size(), 100u);  // games from 100 on have tip files with two-letter extensions
    // One game must be long, at least 200 tip lines; the lack of warnings above keeps it within
    // the viewer's 400.
    std::size_t longest = 0;
    for (const auto& game : games) longest = std::max(longest, game.tipLines.size());
    EXPECT_GE(longest, 200u);
}

TEST(SampleSettings, ConvertToTheSixLinesTheBrowserRecognises) {
    auto converted = tools::convertText(readSample("asetus.cfg"), "asetus.cfg");
    ASSERT_TRUE(converted.findings.empty());
    // The literals are UTF-8, so cp437 turns each two-byte Ä into the single byte the converter
    // must produce. Order and CR LF line ends count too.
    std::string expected;
    for (const std::string& line :
         {std::string(console::cp437("ÄÄNET = OFF")), std::string(console::cp437("PELIT_IKKUNA_VÄRI = 5")),
          std::string(console::cp437("NÄYTÄ_PELI_IKKUNA_VÄRI = 2")), std::string(console::cp437("AAKKOSJÄRJESTYS = ON")),
          std::string(console::cp437("NÄYTÄ_PELI_IKKUNA_KOKO = AUTO")), std::string(console::cp437("PELIEN_KESKITYS = OFF"))})
        expected += line + "\r\n";
    EXPECT_EQ(converted.bytes, expected);
}

}  // namespace
