/*
 * Exercises the encoder, checker and decoder of the game database on bytes held in memory. The
 * fault checks start from a small valid set of files built by filesOf, spoil a few bytes in it and
 * compare the findings that come back by severity, place and message. The offsets in the spoiling
 * code rest on one layout: a two-byte game count, 501 name entries of 41 bytes each, and tip files
 * made of 256-byte records. A change to that layout means reworking the offsets here as well.
 */
#include "tools/database_check.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using tools::Database;
using tools::DatabaseFiles;
using tools::Finding;

// The d/ paths serve as labels that come back in the place of a finding; the bytes sit beside them
// in memory.
DatabaseFiles filesOf(const Database& database) {
    DatabaseFiles files{{"d/pelinimi.dat", tools::encodeIndex(database)}, {}};
    // Games are numbered from 1 but the vector counts from 0, so file g takes its lines from
    // games[g - 1].
    for (std::size_t g = 1; g <= database.games.size(); ++g)
        files.tipFiles.push_back({"d/" + tools::tipFileName(static_cast<int>(g)), tools::encodeTipFile(database.games[g - 1].tipLines)});
    return files;
}

// The tip counts 2, 1 and 3 matter to the cases below: game 3 encodes to 768 bytes, enough to be
// cut to 600, and its blank second line shows that an empty record survives decoding.
const Database threeGames{{{"Doom", {"IDDQD", "IDKFA"}}, {"Heretic", {"QUICKEN"}}, {"Quake", {"god", "", "noclip"}}}};

TEST(TipFileName, FromGame100OnTheExtensionHasTwoLetters) {
    // The names behave as if cut after ten characters: peli10.vkt is exactly ten long, while
    // peli100.vkt would be eleven and loses its last letter.
    const std::pair<int, const char*> cases[] = {{1, "peli1.vkt"},     {9, "peli9.vkt"},     {10, "peli10.vkt"},
                                                 {99, "peli99.vkt"},   {100, "peli100.vk"},  {123, "peli123.vk"},
                                                 {500, "peli500.vk"}};
    for (auto [game, name] : cases) EXPECT_EQ(tools::tipFileName(game), name) << game;
}

TEST(Records, IndexAndTipFilesHaveTheBrowsersLayout) {
    Database database;
    for (int g = 1; g <= 300; ++g) database.games.push_back({"G" + std::to_string(g), {"x"}});
    std::string index = tools::encodeIndex(database);
    // 2 count bytes + 501 entries * 41 bytes = 20543. The size is the same for any number of
    // games, since unused entries are written as zeros.
    ASSERT_EQ(index.size(), 20543u);
    EXPECT_EQ(index[0], '\x2C');  // 300 = 0x012C, little-endian
    EXPECT_EQ(index[1], '\x01');
    EXPECT_EQ(index.substr(2, 41), std::string(41, '\0'));  // entry 0 stays empty
    // An entry is a length byte followed by the name, padded with zeros to 41 bytes. Entry 7
    // starts at 2 + 41 * 7 = 289.
    EXPECT_EQ(index.substr(2 + 41 * 7, 4), std::string("\x02G7\0", 4));
    // Entries 301 to 500 are the 200 unused ones after the last game.
    EXPECT_EQ(index.substr(2 + 41 * 301), std::string(200 * 41, '\0'));

    std::string tips = tools::encodeTipFile({"ab", "", std::string(255, 'z')});
    ASSERT_EQ(tips.size(), 3u * 256);
    EXPECT_EQ(tips.substr(0, 4), std::string("\x02" "ab\0", 4));
    // The rest of record 1 after its length byte and two characters: 256 - 3 = 253 bytes of
    // padding.
    EXPECT_EQ(tips.substr(3, 253), std::string(253, '\0'));
    EXPECT_EQ(tips[256], '\0');
    // The cast is needed where char is signed: there the length byte 255 would read as -1.
    EXPECT_EQ(static_cast<unsigned char>(tips[512]), 255);
}

TEST(DatabaseCheck, ASoundDatabaseHasNoFindingsAndDecodesToItself) {
    DatabaseFiles files = filesOf(threeGames);
    EXPECT_TRUE(tools::checkDatabase(files).empty());
    std::vector<Finding> findings;
    Database decoded = tools::decodeDatabase(files, findings);
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(decoded, threeGames);
}

TEST(DatabaseCheck, ReportsEachFaultByFileAndPosition) {
    struct Case {
        const char* what;
        std::function<void(DatabaseFiles&)> spoil;
        bool fault;
        std::string place;
        std::string message;
    };
    // Dereferences the optional bytes, so a case may use it only while the index is still present.
    auto index = [](DatabaseFiles& f) -> std::string& { return *f.index.bytes; };
    // Places count bytes from 0. Name entry n starts at 2 + 41 * n with its length byte, so entry
    // 2 is at 84 and its first character at 85; the fifth letter of Quake in entry 3 is at 2 + 123
    // + 5 = 130. For tip files, record r starts at (r - 1) * 256, which puts record 401 at 102400.
    // Cutting a file to 600 bytes leaves two whole records, so the fault is placed at 512, where
    // the broken third one begins.
    const Case cases[] = {
        {"count below 0", [&](DatabaseFiles& f) { index(f)[0] = index(f)[1] = '\xFF'; }, true, "d/pelinimi.dat: byte 0",
         "game count -1 lies outside 0 to 500"},
        {"count above 500", [&](DatabaseFiles& f) { index(f)[0] = '\xF5', index(f)[1] = '\x01'; }, true,
         "d/pelinimi.dat: byte 0", "game count 501"},
        {"name too long", [&](DatabaseFiles& f) { index(f)[2 + 41 * 2] = 41; }, true, "d/pelinimi.dat: byte 84",
         "name entry 2 is 41 long"},
        {"CR in a name", [&](DatabaseFiles& f) { index(f)[2 + 41 + 2] = '\r'; }, true, "d/pelinimi.dat: byte 45",
         "byte 13"},
        {"LF in a name", [&](DatabaseFiles& f) { index(f)[2 + 82 + 1] = '\n'; }, true, "d/pelinimi.dat: byte 85",
         "byte 10"},
        {"Ctrl+Z in a name", [&](DatabaseFiles& f) { index(f)[2 + 123 + 5] = '\x1A'; }, true,
         "d/pelinimi.dat: byte 130", "byte 26"},
        {"index too short", [&](DatabaseFiles& f) { index(f).resize(20000); }, true, "d/pelinimi.dat: byte 20000",
         "20000 bytes long, shorter than 20543"},
        {"name after the last game", [&](DatabaseFiles& f) { index(f)[2 + 41 * 4] = 1; }, true,
         "d/pelinimi.dat: byte 166", "name entry 4 lies after the last game"},
        {"tip file missing", [](DatabaseFiles& f) { f.tipFiles[1].bytes.reset(); }, true, "d/peli2.vkt",
         "tip file of game 2 is missing"},
        {"tip file empty", [](DatabaseFiles& f) { f.tipFiles[1].bytes->clear(); }, true, "d/peli2.vkt",
         "at least one record"},
        {"tip file of no whole records", [](DatabaseFiles& f) { f.tipFiles[2].bytes->resize(600); }, true,
         "d/peli3.vkt: byte 512", "size 600 is no multiple of 256"},
        {"line the viewer cuts", [](DatabaseFiles& f) { (*f.tipFiles[0].bytes)[256] = 79; }, false,
         "d/peli1.vkt: record 2 (byte 256)", "79 characters"},
        {"lines the viewer drops", [](DatabaseFiles& f) { f.tipFiles[1].bytes->resize(401 * 256); }, false,
         "d/peli2.vkt: record 401 (byte 102400)", "401 tip lines"},
        {"entry 0 not empty", [&](DatabaseFiles& f) { index(f)[2] = 1; }, false, "d/pelinimi.dat: byte 2",
         "name entry 0 is not empty"},
        {"index too long", [&](DatabaseFiles& f) { index(f) += "zz"; }, false, "d/pelinimi.dat: byte 20543",
         "never read"},
        {"index missing", [](DatabaseFiles& f) { f.index.bytes.reset(), f.tipFiles.clear(); }, true, "d/pelinimi.dat",
         "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's damage cannot show up in the next.
        DatabaseFiles files = filesOf(threeGames);
        c.spoil(files);
        auto findings = tools::checkDatabase(files);
        // Exactly one finding is demanded, so a single fault must not set off further findings
        // about the same bytes.
        ASSERT_EQ(findings.size(), 1u) << tools::describe(findings[0]);
        EXPECT_EQ(findings[0].fault, c.fault);
        EXPECT_EQ(findings[0].place, c.place);
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << findings[0].message;
    }
}

TEST(DatabaseCheck, ABadCountStillLetsTheRestBeChecked) {
    DatabaseFiles files = filesOf(threeGames);
    (*files.index.bytes)[0] = '\xF5';
    (*files.index.bytes)[1] = '\x01';
    (*files.index.bytes)[2 + 41 * 500] = 50;
    // The count reads 0x01F5 = 501 and gives the first finding. Entry 500, the last one, has
    // length 50 and must still give the second, so an unusable count must not end the check of the
    // names.
    auto findings = tools::checkDatabase(files);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[1].place, "d/pelinimi.dat: byte " + std::to_string(2 + 41 * 500));
}

TEST(DatabaseCheck, AZeroByteCannotBeDumped) {
    DatabaseFiles files = filesOf(threeGames);
    (*files.tipFiles[2].bytes)[256 * 2 + 3] = '\0';
    std::vector<Finding> findings;
    // The zero lands on the third character of "noclip", inside the record's stated length, so it
    // is not padding. The finding comes from decoding and names the start of the record, not the
    // byte itself.
    tools::decodeDatabase(files, findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].place, "d/peli3.vkt: record 3 (byte 512)");
}

}  // namespace
