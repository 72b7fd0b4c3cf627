/*
 * Checks how the reader takes its file name from the command line, loads the file into lines and
 * ends, judged by exit codes, reader fields and console records. Apart from the pure command-line
 * table, the tests build a ReaderRun, put files in its directory and queue input before start,
 * which runs the program to its end; only then is the outcome read. Expected text is written in
 * UTF-8 and, where it holds other than ASCII, passed through cp to match the code-page bytes the
 * reader holds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "console/scripted_backend.h"
#include "revoza/reader.h"
#include "reader_run.h"

namespace {

using revoza_test::ReaderRun;
using testing_support::cp;

std::string missingMessage(std::string_view nameUtf8) {
    return cp("\r\nVirhe(1): En löydä ") + cp(nameUtf8) + cp(" -tiedostoa\r\n") +
           cp("KÄYTÄ:    revoza.exe teksti.txt      \r\n");
}

// The result is the first blank-delimited word of the arguments taken together: an empty first
// argument is passed over, and a space or tab inside one ends the word. Quotes are ordinary
// characters and stay in the result.
TEST(ReaderCommandLine, TheArgumentIsTheFirstRunAboveTheBlank) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expectedUtf8;
    } cases[] = {
        {{}, ""},
        {{"ohje.txt"}, "ohje.txt"},
        {{"ohje.txt", "muu.txt"}, "ohje.txt"},
        {{"", "  ohje.txt"}, "ohje.txt"},
        {{"oma ohje.txt"}, "oma"},
        {{"\"oma", "ohje.txt\""}, "\"oma"},
        {{"rivi\tkaksi"}, "rivi"},
        {{"   "}, ""},
        {{"Ääni.txt"}, "Ääni.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        std::vector<const char*> argv;
        for (const auto& a : c.arguments) argv.push_back(a.c_str());
        EXPECT_EQ(revoza::commandLineArgument(argv), cp(c.expectedUtf8));
    }
}

TEST(ReaderCommandLine, UnicodeLettersCountAsOneCharacterEachInTheCut) {
    ReaderRun run;
    // The cut counts letters after conversion. Ä takes two bytes in UTF-8, so a cut at 12 bytes
    // would leave only six of them.
    EXPECT_EQ(run.start({"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄ.txt"}), 1);
    EXPECT_EQ(run.backend.lineOutput, missingMessage("ÄÄÄÄÄÄÄÄÄÄÄÄ"));
}

TEST(ReaderMissingFile, WithoutArgumentTheManualIsNamedAndTheExitCodeIsOne) {
    ReaderRun run;
    EXPECT_EQ(run.start(), 1);
    EXPECT_EQ(run.backend.lineOutput, missingMessage("salvari.txt"));
    EXPECT_FALSE(run.backend.screenTaken) << "the message goes below what the terminal showed";
    EXPECT_TRUE(run.backend.epilogue.empty());
    EXPECT_EQ(run.out, "");
}

TEST(ReaderMissingFile, ALongArgumentIsCutToTwelveCharactersBeforeTheTest) {
    ReaderRun run;
    // The argument has 18 characters, and the message must name the first 12, up to "READ".
    EXPECT_EQ(run.start({"C:\\DOCS\\README.TXT"}), 1);
    EXPECT_EQ(run.backend.lineOutput, missingMessage("C:\\DOCS\\READ"));
}

TEST(ReaderMissingFile, AMissingFileInAMissingFolderGetsTheSameMessage) {
    ReaderRun run;
    EXPECT_EQ(run.start({"ei\\ole.txt"}), 1);
    EXPECT_EQ(run.backend.lineOutput, missingMessage("ei\\ole.txt"));
}

TEST(ReaderMissingFile, AWorkingDirectoryThatIsGoneIsTheBadEnvironmentMessage) {
    ReaderRun run;
    // The directory itself goes, not just the manual, which changes the exit code from 1 to 3.
    std::filesystem::remove_all(run.dir.path());
    EXPECT_EQ(run.start(), 3);
    EXPECT_EQ(run.backend.lineOutput, cp("Virhe(3): Väärä ympäristö\r\n"));
}

TEST(ReaderLoading, TheCutNameIsTheFileThatOpens) {
    ReaderRun run;
    // Only the 12-character name exists on disk, so exit code 0 shows that the cut comes before
    // the file is opened.
    run.dir.writeFile("lyhytnimi.tx", "oikea\r\n");
    EXPECT_EQ(run.start({"lyhytnimi.txt_pitka"}), 0);
    EXPECT_EQ(run.reader->readerFileName, "lyhytnimi.tx");
    EXPECT_EQ(run.reader->readerLines[1], "oikea");
}

TEST(ReaderLoading, ANameInUnicodeOnDiskOpensFromTheShellsSpelling) {
    ReaderRun run;
    run.dir.writeFile("Ääni.txt", "ääni\r\n");
    EXPECT_EQ(run.start({"Ääni.txt"}), 0);
    // Eight code-page characters; the same name takes 10 bytes in UTF-8.
    EXPECT_EQ(run.reader->readerFileName.size(), 8);
    EXPECT_EQ(run.reader->readerLines[1], cp("ääni"));
}

// The count is never below 2, even for an empty file, and a final line end adds no line: "a\r\nb"
// and "a\r\nb\r\n" both give 2. Text past column 78 is dropped, not carried to the next line,
// Ctrl+Z ends the text, and a character outside the code page, such as the euro sign, becomes "?".
TEST(ReaderLoading, LinesAndTheirCount) {
    struct Case {
        const char* name;
        std::string content;
        int count;
        std::vector<std::string> linesUtf8;  // lines 1.. as expected
    } cases[] = {
        {"empty file", "", 2, {"", ""}},
        {"one line without end", "abc", 2, {"abc", ""}},
        {"one line with end", "abc\r\n", 2, {"abc", ""}},
        {"two lines, last unended", "a\r\nb", 2, {"a", "b"}},
        {"two lines, both ended", "a\r\nb\r\n", 2, {"a", "b"}},
        {"LF only", "yksi\nkaksi\nkolme\n", 3, {"yksi", "kaksi", "kolme"}},
        {"CR only", "yksi\rkaksi\rkolme", 3, {"yksi", "kaksi", "kolme"}},
        {"empty lines kept", "a\r\n\r\n\r\nb\r\n", 4, {"a", "", "", "b"}},
        {"300-character line", std::string(300, 'x') + "\r\nseuraava\r\n", 2, {std::string(78, 'x'), "seuraava"}},
        {"78 characters exactly", std::string(78, 'y') + "\r\nz", 2, {std::string(78, 'y'), "z"}},
        {"Ctrl+Z mid-file", "yksi\r\nkaksi\x1akolme\r\nneljä\r\n", 2, {"yksi", "kaksi"}},
        {"Ctrl+Z first", "\x1ateksti\r\n", 2, {"", ""}},
        {"code page 437", cp("Hyvää yötä\r\n╔═╗\r\n"), 2, {"Hyvää yötä", "╔═╗"}},
        {"UTF-8", "Hyvää yötä\n╔═╗ €\n", 2, {"Hyvää yötä", "╔═╗ ?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run;
        run.dir.writeFile("teksti.txt", c.content);
        ASSERT_EQ(run.start({"teksti.txt"}), 0);
        EXPECT_EQ(run.reader->readerLineCount, c.count);
        for (std::size_t n = 0; n < c.linesUtf8.size(); ++n) {
            SCOPED_TRACE("line " + std::to_string(n + 1));
            EXPECT_EQ(run.reader->readerLines[n + 1].str(), cp(c.linesUtf8[n]));
        }
        // Lines are numbered from 1; entry 0 must stay empty.
        EXPECT_TRUE(run.reader->readerLines[0].empty());
    }
}

TEST(ReaderLoading, AtMostFiveHundredLinesAreKept) {
    struct Case {
        int fileLines;
        int count;
    } cases[] = {{499, 499}, {500, 500}, {501, 500}, {5000, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileLines);
        ReaderRun run;
        run.dir.writeFile("pitka.txt", revoza_test::numberedLines(c.fileLines));
        ASSERT_EQ(run.start({"pitka.txt"}), 0);
        EXPECT_EQ(run.reader->readerLineCount, c.count);
        // The last entry holds its own number, so it is the start of a longer file that is kept:
        // 501 lines end at "rivi 500".
        EXPECT_EQ(run.reader->readerLines[c.count], "rivi " + std::to_string(c.count));
    }
}

TEST(ReaderLoading, ADirectoryOfThatNameEndsWithTheRuntimeErrorReport) {
    ReaderRun run;
    std::filesystem::create_directory(run.dir.path() / "kansio");
    EXPECT_EQ(run.start({"kansio"}), 5);
    // Searching from position 0 only makes this a prefix test; what follows "at " is left open.
    EXPECT_EQ(run.out.rfind("Runtime error 005 at ", 0), 0u) << run.out;
    EXPECT_EQ(run.backend.lineOutput, "");
}

TEST(ReaderEnding, EscLeavesTheClosingLinesOnTheNormalScreen) {
    ReaderRun run;
    run.dir.writeFile("salvari.txt", "ohje\r\n");
    run.backend.press(console::keys::down).press(console::keys::esc);
    EXPECT_EQ(run.start(), 0);
    EXPECT_TRUE(run.backend.screenReleased);
    ASSERT_EQ(run.backend.epilogue.size(), 3u);
    EXPECT_EQ(run.backend.epilogue[0], std::string(80, ' '));
    std::string credit = run.backend.epilogue[1];
    // The name's 11 characters and 32 blanks fill indexes 0 to 42, so the credit starts at index
    // 43.
    EXPECT_EQ(credit.substr(0, 43), "Revoza v1.0" + std::string(32, ' '));
    EXPECT_NE(credit[43], ' ') << "the credit text follows the 32 blanks";
    EXPECT_EQ(run.backend.epilogue[2], std::string(80, ' '));
    EXPECT_EQ(run.cell(1, 1).attr, 0x07) << "the closing lines are in the start-up colours";
    EXPECT_EQ(run.out, "");
}

TEST(ReaderCtrlBreak, WhileLoadingItEndsTheProgramAtTheFirstWriteAfterwards) {
    ReaderRun run;
    run.dir.writeFile("salvari.txt", revoza_test::numberedLines(50));
    // Signalled before start, so the break is already pending during the load. The full count of
    // 50 shows that it did not cut the load short.
    run.backend.signalBreak();
    EXPECT_EQ(run.start(), 255);
    EXPECT_EQ(run.out, "^C\r\n");
    EXPECT_EQ(run.reader->readerLineCount, 50) << "the file was loaded first";
    EXPECT_TRUE(run.backend.epilogue.empty());
}

TEST(ReaderCtrlBreak, OnThePageItIsAKeyThatDoesNothing) {
    ReaderRun run;
    run.dir.writeFile("salvari.txt", revoza_test::numberedLines(50));
    run.backend.press(console::keys::down).ctrlBreak().press(console::keys::down).press(console::keys::esc);
    EXPECT_EQ(run.start(), 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.reader->readerCurrent, 12);
    EXPECT_EQ(run.backend.epilogue.size(), 3u);
}

}  // namespace
