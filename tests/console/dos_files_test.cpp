/*
 * Checks the DOS-like file layer against real files in a temporary directory. The tests follow
 * text and fixed-size records from bytes on disk to what the readers return, and written text back
 * to bytes. They also cover how names are matched without regard to case and kept inside the
 * working directory. Failures are compared by their DOS code, which failureOf takes from the call
 * it is given.
 */
#include "console/dos_files.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

using namespace console;
using testing_support::cp;
using testing_support::failureOf;
using testing_support::TempDir;

namespace {

struct FilesFixture : ::testing::Test {
    TempDir dir;
    // Built from dir's path, so dir has to be declared first.
    FileSystem files{dir.path()};

    // Puts "|" after each line read, so empty lines and the number of lines can be seen in one
    // string.
    std::string readAllLines(std::string_view name, TextEncoding encoding = TextEncoding::Cp437, int capacity = 255) {
        TextFile file;
        file.openRead(files, name, encoding);
        std::string lines;
        while (!file.endOfFile()) lines += file.readLine(capacity) + "|";
        file.close();
        return lines;
    }
};


}  // namespace

// 600 bytes are two records of 256 and 88 bytes over. Those 88 are not yet the end of the file,
// but a third read cannot be filled and fails with 100.
TEST_F(FilesFixture, RecordsStopWithFailure100WhenTooFewBytesAreLeft) {
    dir.writeFile("data/peli1.vkt", std::string(600, 'r'));
    RecordFile file;
    file.open(files, ".\\data\\peli1.vkt", 256);
    char record[256];
    file.read(record);
    file.read(record);
    EXPECT_FALSE(file.endOfFile());
    EXPECT_EQ(failureOf([&] { file.read(record); }), 100);
}

TEST_F(FilesFixture, RecordFileReadsRecordsInOrderToTheEnd) {
    dir.writeFile("recs.dat", std::string(256, 'a') + std::string(256, 'b'));
    namespace fs = std::filesystem;
    // With write permission gone, the open succeeds only if it asks for reading alone.
    fs::permissions(dir.path() / "recs.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RecordFile file;
    file.open(files, "recs.dat", 256);
    char record[256];
    file.read(record);
    EXPECT_EQ(std::string(record, 256), std::string(256, 'a'));
    file.read(record);
    EXPECT_EQ(std::string(record, 256), std::string(256, 'b'));
    EXPECT_TRUE(file.endOfFile());
    file.close();
}

// Byte 0x1A ends the text although more bytes follow. It is not used up: readChar returns 26, and
// later reads still find the end.
TEST_F(FilesFixture, CtrlZEndsTheText) {
    dir.writeFile("z.txt", "abc\x1A" "def\r\nghi");
    TextFile file;
    file.openRead(files, "z.txt");
    EXPECT_EQ(file.readLine(255), "abc");
    EXPECT_TRUE(file.endOfFile());
    EXPECT_TRUE(file.endOfLine());
    EXPECT_EQ(file.readChar(), 26);
    EXPECT_EQ(file.readLine(255), "");
    EXPECT_TRUE(file.endOfFile());
}

TEST_F(FilesFixture, LongLineIsCutAndTheNextReadStartsOnTheNextLine) {
    dir.writeFile("long.txt", std::string(100, 'x') + "\r\nnext\r\n");
    TextFile file;
    file.openRead(files, "long.txt");
    // The 22 characters beyond the capacity are dropped, not returned by the next read.
    EXPECT_EQ(file.readLine(78), std::string(78, 'x'));
    EXPECT_EQ(file.readLine(78), "next");
    EXPECT_TRUE(file.endOfFile());
}

// A line far longer than the capacity must be skipped up to its own end, even when that end lies
// in a later read or a CR and its LF fall on either side of a chunk border.
TEST_F(FilesFixture, LongLinesAreSkippedToTheirEndAcrossChunks) {
    // Lengths around the capacity, the search steps and the 64 KiB reads; each line end kind.
    for (std::size_t length : {78u, 79u, 333u, 4097u, 65535u, 65536u, 200001u}) {
        for (std::string end : {"\r\n", "\r", "\n"}) {
            for (auto encoding : {TextEncoding::Cp437, TextEncoding::Cp437OrUtf8}) {
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(end.size()) +
                             (encoding == TextEncoding::Cp437 ? " cp437" : " utf8"));
                // The line starts with the two UTF-8 bytes of one letter. With length 78 it is
                // exactly 78 characters when decoded, but 79 as code page 437, where one is cut.
                // What follows the 0x1A must stay hidden.
                dir.writeFile("long.txt", "\xC3\xA4" + std::string(length - 1, 'x') + end + "next" + end + "\x1A" +
                                              std::string(length, 'z') + "\r\nhidden");
                TextFile file;
                file.openRead(files, "long.txt", encoding);
                std::string first = encoding == TextEncoding::Cp437 ? "\xC3\xA4" : "\x84";
                EXPECT_EQ(file.readLine(78), (first + std::string(length - 1, 'x')).substr(0, 78));
                EXPECT_EQ(file.readLine(78), "next");
                EXPECT_TRUE(file.endOfFile());
            }
        }
    }
}

// CR LF is one line end, while a lone CR or LF is one each, so LF followed by CR gives an empty
// line between. An end at the close of the file starts no further line.
TEST_F(FilesFixture, LineEnds) {
    struct Case {
        std::string bytes;
        std::string lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a|b|"},
        {"a\rb\nc", "a|b|c|"},
        {"a\r\n\r\nb", "a||b|"},
        {"a\n\rb", "a||b|"},
        {"a\n\nb\n", "a||b|"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        dir.writeFile("ends.txt", c.bytes);
        EXPECT_EQ(readAllLines("ends.txt"), c.lines);
    }
}

// readText stops at the line end however much is asked for and then returns nothing more. readChar
// is what steps over the CR and LF, and past the last byte it returns 26.
TEST_F(FilesFixture, ReadTextAndReadCharStayOnTheLine) {
    dir.writeFile("t.txt", "abcdef\r\nxy");
    TextFile file;
    file.openRead(files, "t.txt");
    EXPECT_EQ(file.readText(3), "abc");
    EXPECT_EQ(file.readText(10), "def");
    EXPECT_TRUE(file.endOfLine());
    EXPECT_EQ(file.readText(10), "");
    EXPECT_EQ(file.readChar(), '\r');
    EXPECT_EQ(file.readChar(), '\n');
    EXPECT_FALSE(file.endOfLine());
    EXPECT_EQ(file.readChar(), 'x');
    EXPECT_EQ(file.readChar(), 'y');
    EXPECT_TRUE(file.endOfFile());
    EXPECT_EQ(file.readChar(), 26);
}

// UTF-8 is decoded just where the encoding allows it and the bytes are valid, and a leading byte
// order mark is dropped. One stray 0x84 makes the whole text count as code page 437. The right
// arrow, bullet and note would become the control bytes 26, 7 and 13, so they turn into "?", while
// the up arrow keeps its byte 0x18.
TEST_F(FilesFixture, Utf8TextIsReadAsCodePage437) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::string lines;
    };
    const Case cases[] = {
        {"N\xC3\xA4pp\xC3\xA4in \xE2\x82\xAC\n\xC3\x96", TextEncoding::Cp437OrUtf8, "N\x84pp\x84in ?|\x99|"},
        {"\xEF\xBB\xBFsininen\r\n", TextEncoding::Cp437OrUtf8, "sininen|"},
        {"a \xE2\x86\x92 b \xE2\x80\xA2 c \xE2\x99\xAA \xE2\x86\x91\n", TextEncoding::Cp437OrUtf8, "a ? b ? c ? \x18|"},
        {"N\x84pp\x84in\n", TextEncoding::Cp437OrUtf8, "N\x84pp\x84in|"},
        {"\xC3\xA4 then \x84", TextEncoding::Cp437OrUtf8, "\xC3\xA4 then \x84|"},
        {"plain ascii\r\n", TextEncoding::Cp437OrUtf8, "plain ascii|"},
        {"N\xC3\xA4pp\xC3\xA4in", TextEncoding::Cp437, "N\xC3\xA4pp\xC3\xA4in|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        dir.writeFile("u.txt", c.bytes);
        EXPECT_EQ(readAllLines("u.txt", c.encoding), c.lines);
    }
}

TEST_F(FilesFixture, Utf8CharacterAcrossTheFirstChunkIsDecodedWhole) {
    std::string line(99, 'x');
    std::string bytes;
    // 655 lines of 100 bytes make 65500, and 35 more bring the letter's first byte to offset
    // 65535, the last one of a 64 KiB read. Its second byte opens the next read.
    for (int i = 0; i < 655; ++i) bytes += line + "\n";
    std::string last = std::string(35, 'y') + "\xC3\xA4";  // the two bytes of ä at offsets 65535 and 65536
    bytes += last + "\n";
    // The line end is one byte, so size - 2 is the offset of the letter's second byte.
    ASSERT_EQ(bytes.size() - 2, 65536u);
    dir.writeFile("big.txt", bytes);
    TextFile file;
    file.openRead(files, "big.txt", TextEncoding::Cp437OrUtf8);
    for (int i = 0; i < 655; ++i) ASSERT_EQ(file.readLine(255), line);
    EXPECT_EQ(file.readLine(255), std::string(35, 'y') + "\x84");
    EXPECT_TRUE(file.endOfFile());
}

TEST_F(FilesFixture, HugeFileIsReadOnlyAsFarAsNeeded) {
    dir.writeFile("huge.txt", "first line \xC3\xA4\r\nsecond\r\n");
    // Grows the file to 16 GiB of zero bytes, so reading it all to settle the encoding or find the
    // end would show as a very long run or exhausted memory.
    std::filesystem::resize_file(dir.path() / "huge.txt", std::uintmax_t{1} << 34);
    TextFile file;
    file.openRead(files, "huge.txt", TextEncoding::Cp437OrUtf8);
    EXPECT_EQ(file.readLine(255), "first line \x84");
    EXPECT_EQ(file.readLine(255), "second");
    // The zero bytes after the second line are still text; just 0x1A or the real end stops the
    // reading.
    EXPECT_FALSE(file.endOfFile());
    file.close();
}

// Earlier contents go, the byte 0xC8 is written unconverted, writeLine adds CR LF, and the last
// line gets no end of its own. The 70000 characters exceed one buffer, so the order across a flush
// is checked too.
TEST_F(FilesFixture, WritesGoOutWithCrLfOnClose) {
    dir.writeFile("out.txt", "old contents that must go");
    TextFile file;
    file.create(files, "OUT.TXT");
    file.write("ab");
    file.writeChar(0xC8);
    file.writeNumber(-42);
    file.writeLine();
    file.writeNumber(0);
    file.write(std::string(70000, 'z'));
    file.close();
    EXPECT_EQ(dir.readFile("out.txt"), "ab\xC8-42\r\n0" + std::string(70000, 'z'));
    // Creating "OUT.TXT" wrote into the existing "out.txt" and made no second file.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
}

// One tree is stored in upper case and the other in lower, so matching cannot rest on folding
// names one way. Either slash separates folders, and a leading one still starts at the working
// directory.
TEST_F(FilesFixture, NamesIgnoreLetterCase) {
    dir.writeFile("DATA/PELI7.VKT", std::string(256, 'u'));
    dir.writeFile("data2/peli8.vkt", std::string(256, 'l'));
    for (std::string_view name : {".\\data\\peli7.vkt", "Data/Peli7.Vkt", "\\DATA\\PELI7.VKT", "data2\\..\\data\\peli7.vkt",
                                  ".\\DATA2\\PELI8.VKT", "data2/PELI8.vkt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.existenceTest(name), 0);
        RecordFile file;
        file.open(files, name, 256);
        char record[256];
        file.read(record);
        EXPECT_TRUE(file.endOfFile());
    }
    // Compares the files themselves, since the resolved path may be spelled differently from the
    // stored one.
    EXPECT_TRUE(std::filesystem::equivalent(files.resolve("data\\peli7.vkt"), dir.path() / "DATA" / "PELI7.VKT"));
}

TEST_F(FilesFixture, ExistingFileUnderAnotherCaseIsTheOneWrittenAndDeleted) {
    dir.writeFile("salvari.tmp", "old");
    TextFile file;
    file.create(files, "SALVARI.TMP");
    file.write("new");
    file.close();
    EXPECT_EQ(dir.readFile("salvari.tmp"), "new");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"salvari.tmp"});

    // With no match under any case, the new file keeps the spelling it was given.
    file.create(files, "Doom.txt");
    file.close();
    EXPECT_TRUE(dir.exists("Doom.txt"));
    files.deleteFile("DOOM.TXT");
    EXPECT_FALSE(dir.exists("Doom.txt"));

    file.create(files, cp("Päivä.txt"));
    file.close();
    EXPECT_TRUE(dir.exists("Päivä.txt"));
}

// 0 means the name exists, and a directory counts. 2 means the last part is missing from a folder
// that exists. 3 means the path to it fails: a missing folder, a file used as a folder, or a step
// above the working directory.
TEST_F(FilesFixture, ExistenceTestCodes) {
    dir.writeFile("data/peli7.vkt", "x");
    struct Case {
        std::string_view name;
        int code;
    };
    const Case cases[] = {
        {"data\\peli7.vkt", 0}, {"DATA", 0},           {"data\\peli9.vkt", 2},        {"", 2},
        {"nodir\\x.vkt", 3},    {"no\\dir\\x.vkt", 3}, {"data\\peli7.vkt\\x.vkt", 3}, {"..\\x.vkt", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.existenceTest(c.name), c.code);
    }
}

TEST_F(FilesFixture, NamesDoNotLeaveTheWorkingDirectory) {
    dir.writeFile("work/inside.txt", "in");
    // This file really exists one level above work, so the 3 expected below comes from the
    // boundary and not from a missing file.
    dir.writeFile("outside.txt", "out");
    FileSystem work(dir.path() / "work");
    TextFile file;
    for (std::string_view name : {"..\\outside.txt", "a\\..\\..\\outside.txt", "/../outside.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(work.existenceTest(name), 3);
        EXPECT_EQ(failureOf([&] { file.openRead(work, name); }), 3);
        EXPECT_EQ(failureOf([&] { file.create(work, name); }), 3);
        EXPECT_EQ(failureOf([&] { work.deleteFile(name); }), 3);
        EXPECT_TRUE(work.resolve(name).empty());
    }
    // A create that got through would have emptied this file, and a delete would have removed it.
    EXPECT_EQ(dir.readFile("outside.txt"), "out");
    // "sub" does not exist, yet the name is found: "sub\.." cancels out without a look at the
    // disk, and the path never rises above work.
    EXPECT_EQ(work.existenceTest("sub\\..\\inside.txt"), 0);
}

// 2 stands for a missing file, 3 for a missing folder on the way, and 5 for a directory where a
// file is needed. The same two file objects serve several cases, so a failed open must leave them
// fit for another.
TEST_F(FilesFixture, FailuresCarryTheDosCode) {
    dir.writeFile("data/peli1.vkt", "x");
    TextFile text;
    RecordFile records;
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
    };
    const Case cases[] = {
        {"open a missing file", [&] { text.openRead(files, "puuttuu.txt"); }, 2},
        {"open in a missing folder", [&] { text.openRead(files, "eiole\\x.txt"); }, 3},
        {"records in a missing folder", [&] { records.open(files, "eiole\\x.vkt", 256); }, 3},
        {"create in a missing folder", [&] { text.create(files, "eiole\\x.txt"); }, 3},
        {"a directory as text", [&] { text.openRead(files, "DATA"); }, 5},
        {"a directory as records", [&] { records.open(files, "data", 256); }, 5},
        {"create over a directory", [&] { text.create(files, "data"); }, 5},
        {"delete a missing file", [&] { files.deleteFile("puuttuu.txt"); }, 2},
        {"delete a directory", [&] { files.deleteFile("data"); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failureOf(c.call), c.code);
    }
}

// A replacement appears only when closed, and a failure on the way leaves the earlier file
// and nothing else.
TEST_F(FilesFixture, ReplacementTakesThePlaceOfTheFileOnlyWhenClosed) {
    auto entries = [&] { return dir.entries(); };
    dir.writeFile("VANHA.TXT", "old");
    {
        TextFile file;
        file.createReplacing(files, "vanha.txt");
        file.write(std::string(70000, 'x'));  // more than one buffer: some of it is on disk
        // Part of the new text is already on disk under some other name, while the old contents
        // can still be read.
        EXPECT_EQ(dir.readFile("VANHA.TXT"), "old");
        file.close();
    }
    EXPECT_EQ(dir.readFile("VANHA.TXT"), std::string(70000, 'x'));
    EXPECT_EQ(entries(), std::vector<std::string>{"VANHA.TXT"});
    {
        TextFile abandoned;
        // Leaves the scope without close, so the destructor has to drop the unfinished replacement
        // and leave no trace of it.
        abandoned.createReplacing(files, "VANHA.TXT");
        abandoned.write(std::string(70000, 'y'));
    }
    EXPECT_EQ(dir.readFile("VANHA.TXT"), std::string(70000, 'x'));
    EXPECT_EQ(entries(), std::vector<std::string>{"VANHA.TXT"});

    // Refused at the start, as DOS refuses to create them, and again just before the rename.
    std::filesystem::create_directory(dir.path() / "kansio");
    dir.writeFile("lukittu.txt", "kept");
    namespace fs = std::filesystem;
    // On POSIX a rename needs write permission for the folder, not for the file replaced, so a
    // read-only target has to be refused by a check of its own.
    fs::permissions(dir.path() / "lukittu.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TextFile file;
    EXPECT_EQ(failureOf([&] { file.createReplacing(files, "KANSIO"); }), 5);
    EXPECT_EQ(failureOf([&] { file.createReplacing(files, "lukittu.txt"); }), 5);
    EXPECT_EQ(failureOf([&] { file.createReplacing(files, "eiole\\x.txt"); }), 3);
    EXPECT_EQ(failureOf([&] { file.createReplacing(files, "..\\x.txt"); }), 3);
    file.createReplacing(files, "uusi.txt");
    file.write("new");
    // The target becomes a directory after the replacement was started, so the start had nothing
    // to refuse and close must fail with 5.
    std::filesystem::create_directory(dir.path() / "uusi.txt");
    EXPECT_EQ(failureOf([&] { file.close(); }), 5);
    EXPECT_EQ(dir.readFile("lukittu.txt"), "kept");
    // No temporary file may be left among the entries; uusi.txt here is the directory made above.
    EXPECT_EQ(entries(), (std::vector<std::string>{"VANHA.TXT", "kansio", "lukittu.txt", "uusi.txt"}));
}

TEST_F(FilesFixture, FailureNamesTheFileAndTheCallersPlace) {
    TextFile file;
    std::optional<RunError> caught;
    // The openRead call must stay exactly two lines below this one, as its line number is what the
    // error is expected to carry.
    const auto callLine = static_cast<std::uint32_t>(__LINE__ + 2);
    try {
        file.openRead(files, "Puuttuu.txt");
    } catch (const RunError& error) {
        caught = error;
    }
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->fileName, "Puuttuu.txt");
    EXPECT_EQ(caught->reason, testing_support::missingFileReason());
    // The upper 16 bits of a place tell the source file and the lower 16 the line, so any place
    // taken in this file has the same upper half.
    EXPECT_EQ(caught->place >> 16, placeNumber(std::source_location::current()) >> 16);
    EXPECT_EQ(caught->place & 0xFFFF, callLine);
}

// An uncaught failure ends the program with its DOS code as exit code. Standard output gets the
// DOS-style report with CR LF, and the error stream gets a readable line with the file name and
// reason.
TEST(DosFiles, RunTimeErrorReport) {
    testing_support::ScriptedPlatform p;
    int code = p.run([](Platform& platform) {
        TextFile file;
        file.openRead(platform.files, "puuttuu.txt");
    });
    EXPECT_EQ(code, 2);
    const std::string prefix = "Runtime error 002 at ";
    // The 12 characters after the prefix are four hex digits, a colon, four more digits, a full
    // stop and CR LF.
    ASSERT_EQ(p.out.size(), prefix.size() + 12) << p.out;
    EXPECT_EQ(p.out.substr(0, prefix.size()), prefix);
    std::string location = p.out.substr(prefix.size(), 9);
    EXPECT_EQ(location[4], ':');
    location.erase(4, 1);
    EXPECT_EQ(location.find_first_not_of("0123456789ABCDEF"), std::string::npos) << location;
    EXPECT_EQ(p.out.substr(prefix.size() + 9), ".\r\n");
    EXPECT_EQ(p.err, "test: puuttuu.txt: " + testing_support::missingFileReason() + "\n");
}

TEST_F(FilesFixture, TimeStampIsLocalTimeInTwoSecondSteps) {
    dir.writeFile("data/peli1.vkt", std::string(256, ' '));
    // DOS time stamps count seconds in twos, so 33 is stored as 16 and comes back as 32.
    testing_support::setModificationTime(dir.path() / "data" / "peli1.vkt", {2024, 3, 5, 14, 7, 33, 0});
    RecordFile file;
    file.open(files, "data\\PELI1.VKT", 256);
    DateTime stamp = file.timeStamp();
    EXPECT_EQ(stamp.year, 2024);
    EXPECT_EQ(stamp.month, 3);
    EXPECT_EQ(stamp.day, 5);
    EXPECT_EQ(stamp.hour, 14);
    EXPECT_EQ(stamp.minute, 7);
    EXPECT_EQ(stamp.second, 32);
}
