/*
 * Runs the init command against an install tree made in a scratch folder and looks at the exit
 * code, the two output streams and the files left on disk. A snapshot of a folder as a map from
 * name to bytes lets a test compare a whole tree at once, either with the sample or with its own
 * earlier state. The rule behind these tests is all or nothing: init delivers the complete sample
 * or leaves the folder as it found it. Two helpers of the command, the search for the sample and
 * the choice of how to name a program, are also called directly.
 */
#include "tools/init_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/scripted_platform.h"
#include "tools/commands.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// An install tree under a scratch root: <root>/usr/bin/salvari-data with its sample where the
// build puts it relative to bin/.
struct InstalledTree {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the paths below are built from root.
    TempDir root;
    fs::path bin = root.path() / "usr" / "bin";
    fs::path executable = bin / "salvari-data";
    // Normalising removes any ".." steps, so that this path can be compared with the one
    // findSample returns.
    fs::path sample = (bin / SAMPLE_FROM_BIN).lexically_normal();

    InstalledTree() {
        fs::create_directories(bin);
        // writeFile takes a path relative to the scratch root, hence the detour through
        // fs::relative. The program file salvari-data itself is never created; only its path is
        // used.
        for (const auto& [name, bytes] : sampleFiles()) root.writeFile((fs::relative(sample, root.path()) / name).string(), bytes);
    }
    static std::map<std::string, std::string> sampleFiles() {
        // Holds a byte above 127 and CR LF line ends, which must arrive unchanged: init copies
        // bytes and converts no text.
        return {{"asetus.cfg", "AAKKOSJ\x8eRJESTYS = ON\r\n"},
                {"salvari.txt", "ohje\r\n"},
                {"data/pelinimi.dat", std::string(20543, '\0')},
                {"data/peli1.vkt", std::string(256, 'x')}};
    }
};

struct InitRun {
    int code;
    std::string out;
    std::string err;
};

InitRun init(const fs::path& executable, const fs::path& folder) {
    std::ostringstream out, err;
    // Goes through runTool, so errors thrown as ToolError are seen here as exit code 2 with their
    // message in err.
    int code = tools::runTool({"init", folder.string()}, out, err, executable);
    return {code, out.str(), err.str()};
}

// Every entry under a folder: files with their bytes, folders as "<folder>".
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    // Iterating over a missing folder would throw. A missing and an empty folder both give an
    // empty map, so tests that care about the difference ask fs::exists.
    if (!fs::exists(root)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            entries[name] = "<folder>";
        } else {
            // Stream buffer iterators take every byte as it is, where formatted reading would skip
            // white space.
            std::ifstream in(entry.path(), std::ios::binary);
            entries[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return entries;
}

void writeProgram(const TempDir& dir, const std::string& relativePath) {
    dir.writeFile(relativePath, "#!/bin/sh\n");
    fs::permissions(dir.path() / relativePath, fs::perms::owner_all);
}

TEST(InitFolder, CopiesTheSampleIntoANewFolderAndSaysHowToStartThePrograms) {
    InstalledTree tree;
    fs::path folder = tree.root.path() / "home" / "oma kansio";  // two levels that do not exist yet
    InitRun run = init(tree.executable, folder);
    ASSERT_EQ(run.code, 0) << run.err;
    auto expected = InstalledTree::sampleFiles();
    // The sample list names files only, while a snapshot also lists the folders between them.
    expected["data"] = "<folder>";
    EXPECT_EQ(snapshot(folder), expected);
    // Not on PATH: the programs by their paths, and the folder quoted for the shell.
    std::string cd = "  cd '" + folder.string() + "' && ";
    // The newline in the expected text shows that the program's path ends the line, with nothing
    // after it.
    EXPECT_NE(run.out.find(cd + (tree.bin / "salvari").string() + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(cd + (tree.bin / "revoza").string() + "\n"), std::string::npos) << run.out;
}

TEST(InitFolder, FindsTheSampleInstalledOrBuiltBesideTheProgram) {
    InstalledTree tree;
    // The installed layout, reached from bin/ by SAMPLE_FROM_BIN.
    EXPECT_EQ(tools::findSample(tree.executable), tree.sample);

    TempDir build;  // a build tree: bin/salvari-data and the sample folder beside bin/
    for (const auto& [name, bytes] : InstalledTree::sampleFiles()) build.writeFile("sample/" + name, bytes);
    // Nothing was written under bin/ here, so the lookup must work from the given path without
    // needing the program file to exist.
    EXPECT_EQ(tools::findSample(build.path() / "bin" / "salvari-data"), build.path() / "sample");

    fs::remove(tree.sample / "salvari.txt");  // a folder without the manual is no sample
    EXPECT_EQ(tools::findSample(tree.executable), std::nullopt);
    // An empty path is what runTool passes on when its caller names no executable; it must give no
    // sample rather than a search from the current folder.
    EXPECT_EQ(tools::findSample(fs::path()), std::nullopt);

    InitRun run = init(tree.executable, tree.root.path() / "work");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("no sample database"), std::string::npos) << run.err;
    // The search for the sample has to come before the folder is made, or a failed run would leave
    // an empty one behind.
    EXPECT_FALSE(fs::exists(tree.root.path() / "work"));
}

TEST(InitFolder, WritesNothingWhenAnyFileIsAlreadyThere) {
    InstalledTree tree;
    TempDir work;
    work.writeFile("asetus.cfg", "oma");
    // Differs from the sample's data/pelinimi.dat in case only and must count as the same file. An
    // exact comparison would miss it and put a second database beside it.
    work.writeFile("DATA/PELINIMI.DAT", "oma hakemisto");  // the programs would read this one
    // Has no counterpart in the sample; it is here to show that unrelated files keep their bytes.
    work.writeFile("tallennettu.txt", "oma");
    auto before = snapshot(work.path());

    InitRun run = init(tree.executable, work.path());
    // Files in the way give 1, while a file system that cannot be used gives 2.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find((work.path() / "asetus.cfg").string() + ": already there"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((work.path() / "DATA" / "PELINIMI.DAT").string() + ": already there"), std::string::npos)
        << run.err;
    // Only files that really collide are named, and both of them are, not just the first.
    EXPECT_EQ(run.err.find("salvari.txt"), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(work.path()), before);  // not even salvari.txt or peli1.vkt, which were free
    EXPECT_EQ(run.out, "");
}

TEST(InitFolder, RefusesAFileInPlaceOfTheFolderOrOfData) {
    InstalledTree tree;
    TempDir work;
    work.writeFile("tiedosto", "oma");
    work.writeFile("kansio/data", "oma");
    // Here the target itself is a file, so no folder can be made: exit code 2. In the next run the
    // folder is usable but "data" inside it is taken by a file, which counts as a collision and
    // gives 1.
    EXPECT_EQ(init(tree.executable, work.path() / "tiedosto").code, 2);
    InitRun run = init(tree.executable, work.path() / "kansio");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find((work.path() / "kansio" / "data").string() + ": already there"), std::string::npos);
    EXPECT_EQ(snapshot(work.path()), (std::map<std::string, std::string>{
                                         {"tiedosto", "oma"}, {"kansio", "<folder>"}, {"kansio/data", "oma"}}));
}

TEST(InitFolder, AFailedCopyTakesBackWhatItWrote) {
    InstalledTree tree;
    // A FIFO cannot be copied as a file: the copy fails after the folder and other files were made.
    ASSERT_EQ(mkfifo((tree.sample / "data" / "peli2.vkt").c_str(), 0600), 0);
    fs::path folder = tree.root.path() / "uusi";
    InitRun run = init(tree.executable, folder);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("peli2.vkt"), std::string::npos) << run.err;
    // The folder did not exist before the run, so taking back the copied files is not enough: the
    // folder has to go too.
    EXPECT_FALSE(fs::exists(folder));
}

TEST(InitFolder, NamesAProgramBareOnlyWhenPathStartsThatSameFile) {
    TempDir dir;
    writeProgram(dir, "usr/bin/salvari");
    writeProgram(dir, "other/salvari");
    const fs::path executable = dir.path() / "usr" / "bin" / "salvari-data";
    const std::string bin = (dir.path() / "usr" / "bin").string();
    const std::string other = (dir.path() / "other").string();
    struct Case {
        std::string path;
        std::string expected;
    };
    // A bare name is right only if the first match along PATH is the program beside the
    // executable. In the third case other/ comes first and holds its own salvari, so the full path
    // is expected; in the second the missing folder is passed over and the bare name still works.
    const Case cases[] = {
        {bin, "salvari"},
        {"/nonexistent:" + bin, "salvari"},
        {other + ":" + bin, bin + "/salvari"},  // another salvari would start
        {"/nonexistent", bin + "/salvari"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing_support::ScopedEnv path("PATH", c.path);
        EXPECT_EQ(tools::commandFor(executable, "salvari"), c.expected);
    }
    testing_support::ScopedEnv path("PATH", "/nonexistent");
    // Single quotes cannot contain a single quote, so the text is closed, an escaped quote added
    // and the quoting reopened: it's becomes 'it'\''s'.
    EXPECT_EQ(tools::commandFor(fs::path("/opt/it's here/bin/salvari-data"), "revoza"), "'/opt/it'\\''s here/bin/revoza'");
}

}  // namespace
