// The file layer on Windows: names the system reserves for devices are files, \\?\ paths,
// read-only attributes and sharing, and the DOS numbers of the Windows error codes.
#include <windows.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "console/dos_files.h"
#include "console/windows_system.h"
#include "support/scripted_platform.h"

using namespace console;
using testing_support::failureOf;
using testing_support::TempDir;

TEST(WindowsFiles, DeviceNamesAreOrdinaryFiles) {
    TempDir dir;
    FileSystem files{dir.path()};
    // Each name runs the whole cycle of create, write, close, test, read and delete in one shared
    // directory, so a file left behind by one round would show up in the next round's listing.
    for (std::string_view name : {"Aux.txt", "NUL", "con.txt", "PRN", "COM1.txt", "LPT1", "lpt9.dat", "CON"}) {
        SCOPED_TRACE(name);
        TextFile file;
        file.create(files, name);
        file.write(name);
        file.writeLine();
        file.close();
        EXPECT_EQ(files.existenceTest(name), 0);
        file.openRead(files, name);
        // The name doubles as the content. It comes back without the line end that writeLine
        // added, which a real device such as NUL could not return.
        EXPECT_EQ(file.readLine(255), name);
        file.close();
        // Opening a device leaves no directory entry, so the listing must hold exactly this name,
        // in the case it was given.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{std::string(name)});
        files.deleteFile(name);
        EXPECT_EQ(files.existenceTest(name), 2);
    }
}

TEST(WindowsFiles, TrailingDotsAndBlanksAreDroppedAsWindowsDrops_them) {
    TempDir dir;
    FileSystem files{dir.path()};
    TextFile file;
    // Both the blank and the dot before it go: "Mr. " becomes "Mr".
    file.create(files, "Mr. ");
    file.close();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Mr"});
    // The lookup has to drop the dot as create did, and also ignore case, to match "MR." with the
    // entry "Mr".
    EXPECT_EQ(files.existenceTest("MR."), 0);
}

TEST(WindowsFiles, ReadOnlyAndSharedFilesAreAccessDenied) {
    TempDir dir;
    FileSystem files{dir.path()};
    dir.writeFile("locked.txt", "x");
    auto locked = dir.path() / "locked.txt";
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    TextFile file;
    EXPECT_EQ(failureOf([&] { file.create(files, "locked.txt"); }), 5);
    // The upper-case spelling must still reach the file: a missing file is 2 in the table of error
    // codes below, not 5.
    EXPECT_EQ(failureOf([&] { files.deleteFile("LOCKED.TXT"); }), 5);
    // Reading is not refused by the read-only attribute, so only create and delete fail.
    file.openRead(files, "locked.txt");
    EXPECT_EQ(file.readLine(10), "x");
    file.close();
    // With the attribute still set, the 5 that create gives below could come from it instead of
    // from the sharing conflict.
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Another program holds it open and lets nobody else in.
    HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The share mode 0 above makes Windows refuse even a second reader, and that sharing violation
    // is reported as 5 too.
    EXPECT_EQ(failureOf([&] { file.openRead(files, "locked.txt"); }), 5);
    EXPECT_EQ(failureOf([&] { file.create(files, "locked.txt"); }), 5);
    CloseHandle(held);
}

TEST(WindowsFiles, ErrorCodesMapToDosNumbers) {
    struct Case {
        DWORD error;
        int open;
        int read;
        int write;
    };
    // The three mappings agree except on the last three errors: ERROR_CRC, for example, is 5 on
    // opening, 100 on reading and 101 on writing.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, 2, 2, 2},  {ERROR_PATH_NOT_FOUND, 3, 3, 3},  {ERROR_INVALID_NAME, 3, 3, 3},
        {ERROR_TOO_MANY_OPEN_FILES, 4, 4, 4}, {ERROR_ACCESS_DENIED, 5, 5, 5}, {ERROR_SHARING_VIOLATION, 5, 5, 5},
        {ERROR_WRITE_PROTECT, 5, 5, 5},   {ERROR_NOT_ENOUGH_MEMORY, 8, 8, 8}, {ERROR_DISK_FULL, 101, 101, 101},
        {ERROR_HANDLE_DISK_FULL, 101, 101, 101}, {1295, 101, 101, 101},   {ERROR_NOT_READY, 152, 152, 152},
        {ERROR_CRC, 5, 100, 101},         {ERROR_READ_FAULT, 5, 100, 101},  {ERROR_WRITE_FAULT, 5, 100, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(windows::dosCodeForError(c.error), c.open);
        EXPECT_EQ(windows::dosCodeForReadError(c.error), c.read);
        EXPECT_EQ(windows::dosCodeForWriteError(c.error), c.write);
    }
}

TEST(WindowsFiles, ExtendedPaths) {
    struct Case {
        std::wstring path;
        std::wstring extended;
    };
    const Case cases[] = {
        {L"C:\\work\\Aux.txt", L"\\\\?\\C:\\work\\Aux.txt"},
        {L"C:/work/data/../NUL", L"\\\\?\\C:\\work\\NUL"},
        {L"C:\\work\\Mr. \\x.txt..", L"\\\\?\\C:\\work\\Mr\\x.txt"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\con", L"\\\\?\\UNC\\server\\share\\con"},
        {L"\\\\?\\C:\\kept. ", L"\\\\?\\C:\\kept. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(windows::narrow(c.path));
        EXPECT_EQ(windows::extendedPath(c.path), c.extended);
    }
}

TEST(WindowsFiles, NamesGoThroughUtf16) {
    // The narrow side is UTF-8: ä takes two bytes and the arrow three, so a conversion byte by
    // byte would fail.
    EXPECT_EQ(windows::widen("P\xC3\xA4iv\xC3\xA4 \xE2\x86\x92"), L"Päivä →");
    EXPECT_EQ(windows::narrow(L"Päivä →"), "P\xC3\xA4iv\xC3\xA4 \xE2\x86\x92");
}
