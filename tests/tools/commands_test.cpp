/*
 * Drives the data tool's commands through tool() and checks exit codes, messages and the resulting
 * files. The tests that make files work in a TempDir of their own, mostly with a database built
 * from sourceOf(n), and comparing snapshot() results shows whether a command changed more than it
 * should. The expected codes fall into three groups: 0 for success, 1 for faults in the content, 2
 * for a command line, file or folder the tool cannot work with.
 */
#include "tools/commands.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "tool_run.h"
#include "tools/source_format.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tool_run::snapshot;
using tool_run::sourceOf;
using tool_run::tool;
using tool_run::ToolRun;

// 105 games carry the names past the point where they are cut: "peli99.vkt" has exactly ten
// characters, "peli100.vkt" has eleven and loses its last.
TEST(DataTool, BuildNamesTipFilesAsTheBrowserDoes) {
    TempDir dir;
    dir.writeFile("src.txt", sourceOf(105));
    ToolRun run = tool({"build", (dir.path() / "src.txt").string(), (dir.path() / "db").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    auto files = snapshot(dir.path() / "db");
    EXPECT_EQ(files.size(), 1u + 1u + 105u);  // the data folder, the index and the tip files
    EXPECT_EQ(files["data/pelinimi.dat"].size(), 20543u);
    for (const char* name : {"data/peli1.vkt", "data/peli99.vkt", "data/peli100.vk", "data/peli105.vk"})
        EXPECT_EQ(files.count(name), 1u) << name;
    EXPECT_EQ(files.count("data/peli100.vkt"), 0u);
    // The record is a length byte of 10, the ten characters of the text and 245 zeros, 256 bytes
    // together.
    EXPECT_EQ(files["data/peli105.vk"], std::string("\x0AVinkki 105", 11) + std::string(245, '\0'));
    EXPECT_EQ(tool({"check", (dir.path() / "db").string()}).code, 0);
}

// The trip is checked both ways: source to database and back to the same text, then the dumped
// text to the same bytes again.
TEST(DataTool, DumpGivesBackTheSourceAndBuildGivesBackTheBytes) {
    TempDir dir;
    const std::string source = sourceOf(120) + "\n= Tyhjä loppu\n\n\\\n";
    dir.writeFile("src.txt", source);
    auto db = (dir.path() / "db").string();
    ASSERT_EQ(tool({"build", (dir.path() / "src.txt").string(), db}).code, 0);
    auto built = snapshot(dir.path() / "db");
    ASSERT_EQ(tool({"dump", db, (dir.path() / "back.txt").string()}).code, 0);
    EXPECT_EQ(dir.readFile("back.txt"), source);
    ASSERT_EQ(tool({"build", (dir.path() / "back.txt").string(), db}).code, 0);
    EXPECT_EQ(snapshot(dir.path() / "db"), built);
    EXPECT_EQ(snapshot(dir.path()).size(), built.size() + 3u);  // db, src.txt, back.txt: no leftovers
}

TEST(DataTool, ASourceFaultStopsTheBuildAndLeavesTheDatabaseAlone) {
    TempDir dir;
    dir.writeFile("good.txt", sourceOf(3));
    dir.writeFile("bad.txt", sourceOf(2) + "\n= Kolmas\nhinta 5 €\n");
    auto db = (dir.path() / "db").string();
    ASSERT_EQ(tool({"build", (dir.path() / "good.txt").string(), db}).code, 0);
    // The snapshot covers the whole folder, so a temporary file left beside db would show as well.
    auto before = snapshot(dir.path());
    ToolRun run = tool({"build", (dir.path() / "bad.txt").string(), db});
    EXPECT_EQ(run.code, 1);
    // The euro sign: column 9 of the ninth line after the header.
    auto line = std::count(tools::sourceHeader.begin(), tools::sourceHeader.end(), '\n') + 9;
    EXPECT_NE(run.err.find("bad.txt:" + std::to_string(line) + ":9: fault:"), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(dir.path()), before);

    ToolRun fresh = tool({"build", (dir.path() / "bad.txt").string(), (dir.path() / "new").string()});
    EXPECT_EQ(fresh.code, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "new"));

    // A source without games would put an empty database in place of a working one.
    dir.writeFile("empty.txt", std::string(tools::sourceHeader));
    ToolRun empty = tool({"build", (dir.path() / "empty.txt").string(), db});
    EXPECT_EQ(empty.code, 1);
    EXPECT_NE(empty.err.find("empty.txt: fault: the source holds no games"), std::string::npos) << empty.err;
    // The test itself added empty.txt, so it is entered in the expected state before the
    // comparison.
    before["empty.txt"] = std::string(tools::sourceHeader);
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(DataTool, BuildReplacesOnlyADataFolderOfDatabaseFiles) {
    TempDir dir;
    dir.writeFile("src.txt", sourceOf(2));
    dir.writeFile("db/data/peli7.vkt", "old");
    // A name that does not belong to a database must stop the build before anything is removed, or
    // a user's own file would be lost with the folder.
    dir.writeFile("db/data/muistiinpanot.txt", "mine");
    ToolRun run = tool({"build", (dir.path() / "src.txt").string(), (dir.path() / "db").string()});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("muistiinpanot.txt"), std::string::npos) << run.err;
    EXPECT_EQ(dir.readFile("db/data/peli7.vkt"), "old");

    fs::remove(dir.path() / "db/data/muistiinpanot.txt");
    // With the foreign file gone the build goes through, although peli7.vkt holds three bytes and
    // not a whole record.
    ASSERT_EQ(tool({"build", (dir.path() / "src.txt").string(), (dir.path() / "db").string()}).code, 0);
    EXPECT_FALSE(dir.exists("db/data/peli7.vkt"));  // a stale tip file of a game that is gone
    EXPECT_TRUE(dir.exists("db/data/peli2.vkt"));
}

TEST(DataTool, ReadsADatabaseCopiedFromADosDisk) {
    TempDir dir;
    dir.writeFile("src.txt", sourceOf(2));
    ASSERT_EQ(tool({"build", (dir.path() / "src.txt").string(), (dir.path() / "db").string()}).code, 0);
    // The files are renamed before their folder, as their paths still go through db/data.
    // peli1.vkt keeps its lower case, so the database has names in both cases.
    fs::rename(dir.path() / "db/data/peli2.vkt", dir.path() / "db/data/PELI2.VKT");
    fs::rename(dir.path() / "db/data/pelinimi.dat", dir.path() / "db/data/PELINIMI.DAT");
    fs::rename(dir.path() / "db/data", dir.path() / "db/DATA");
    EXPECT_EQ(tool({"check", (dir.path() / "db").string()}).code, 0);
    ASSERT_EQ(tool({"dump", (dir.path() / "db").string(), (dir.path() / "back.txt").string()}).code, 0);
    EXPECT_EQ(dir.readFile("back.txt"), sourceOf(2));
}

TEST(DataTool, CheckAndDumpReportFaultsByFileAndPosition) {
    TempDir dir;
    dir.writeFile("src.txt", sourceOf(3));
    auto db = (dir.path() / "db").string();
    ASSERT_EQ(tool({"build", (dir.path() / "src.txt").string(), db}).code, 0);
    // 300 bytes are one full record and 44 bytes over, so the fault is placed at byte 256, where
    // the second record begins.
    dir.writeFile("db/data/peli2.vkt", std::string(300, '\x05'));
    fs::remove(dir.path() / "db/data/peli3.vkt");
    ToolRun check = tool({"check", db});
    EXPECT_EQ(check.code, 1);
    // Paths as the system writes them: db\data\peli2.vkt on Windows.
    auto tipFile = [](const char* name) { return (fs::path("db") / "data" / name).make_preferred().string(); };
    EXPECT_NE(check.out.find(tipFile("peli2.vkt") + ": byte 256: fault: the size 300"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find(tipFile("peli3.vkt") + ": fault: the tip file of game 3 is missing"), std::string::npos);
    EXPECT_NE(check.out.find("faults: 2, warnings: 0"), std::string::npos);

    ToolRun dump = tool({"dump", db, (dir.path() / "back.txt").string()});
    EXPECT_EQ(dump.code, 1);
    EXPECT_FALSE(dir.exists("back.txt"));
}

TEST(DataTool, AFolderThatIsNotThereIsACommandLineFault) {
    TempDir dir;
    dir.writeFile("plain", "x");
    dir.writeFile("nodata/other.txt", "x");
    dir.writeFile("filedata/data", "x");
    // Paths as the system writes them: nodata\data on Windows.
    const std::string inData = (fs::path("x") / "data").make_preferred().string().substr(1);
    const std::pair<const char*, std::string> cases[] = {
        {"nothing", "nothing: no such folder"},
        {"plain", "plain: is a file, not a folder"},
        {"nodata", "nodata" + inData + ": no such folder"},
        {"filedata", "filedata" + inData + ": is a file, not a folder"},
    };
    for (const auto& [folder, message] : cases) {
        for (const char* command : {"check", "dump"}) {
            SCOPED_TRACE(std::string(command) + " " + folder);
            std::vector<std::string> args{command, (dir.path() / folder).string()};
            if (args[0] == "dump") args.push_back((dir.path() / "back.txt").string());
            ToolRun run = tool(args);
            EXPECT_EQ(run.code, 2);
            // Usage faults end with 2 as well, so the message has to show that the folder was the
            // cause.
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        }
    }
    EXPECT_FALSE(dir.exists("back.txt"));
}

TEST(DataTool, TextBecomesCodePage437WithCrLf) {
    TempDir dir;
    // The input mixes a bare LF, a CR LF, an empty line and a last line without an end: each line
    // end becomes one CR LF, and none is added after "loppu".
    dir.writeFile("in.txt", "ÄÄNET = ON\nrivi 2\r\n\nloppu");
    ASSERT_EQ(tool({"text", (dir.path() / "in.txt").string(), (dir.path() / "out.cfg").string()}).code, 0);
    EXPECT_EQ(dir.readFile("out.cfg"), "\x8E\x8E" "NET = ON\r\nrivi 2\r\n\r\nloppu");

    dir.writeFile("bad.txt", "hyvä\nhuono – rivi\nnuoli → ei\n");
    ToolRun run = tool({"text", (dir.path() / "bad.txt").string(), (dir.path() / "bad.out").string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("bad.txt:2:7: fault:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bad.txt:3: fault:"), std::string::npos) << run.err;
    EXPECT_FALSE(dir.exists("bad.out"));
}

TEST(DataTool, AWrongCommandLineShowsTheUsage) {
    // The first element spells out its type because the bare braces of the others give auto
    // nothing to deduce from. The cases are no command, too few arguments and an unknown command.
    for (auto args : {std::vector<std::string>{}, {"build", "x"}, {"pack", "a", "b"}}) {
        ToolRun run = tool(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("usage: salvari-data build"), std::string::npos);
    }
    // This command line is well formed, so the message names the missing source file.
    ToolRun missing = tool({"build", "/nonexistent/src.txt", "/nonexistent/db"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("/nonexistent/src.txt: no such file"), std::string::npos) << missing.err;
}

}  // namespace
