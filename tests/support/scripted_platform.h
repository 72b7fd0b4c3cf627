// Whole programs in a test: a temporary working directory, scripted keys and clock, a
// recording printer, and the screen and output to assert on.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/scripted_backend.h"

namespace testing_support {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes bytes to a file under the directory (folders on the way are made).
    void writeFile(std::string_view relativePath, std::string_view bytes) const;
    std::string readFile(std::string_view relativePath) const;
    bool exists(std::string_view relativePath) const;
    // The names in a folder under the directory, sorted; as they are spelt on the disk,
    // which a system that ignores letter case in exists() still tells apart.
    std::vector<std::string> entries(std::string_view relativePath = "") const;
    // A path under the directory; the UTF-8 name is read as UTF-8 on every system.
    std::filesystem::path at(std::string_view relativePath) const;

private:
    std::filesystem::path root;
};

// Gives a file the local modification time `when` (to the second).
void setModificationTime(const std::filesystem::path& file, const console::DateTime& when);

class RecordingPrinter final : public console::Printer {
public:
    void write(std::string_view bytes, console::Place where) override;
    void endJob(console::Place where) override;

    std::string printed;
    int jobs = 0;
    int failWith = 0;  // a failure number to raise on the next write, 0 for none
};

struct ScriptedPlatform {
    TempDir dir;
    console::ScriptedClock clock;
    console::ScriptedBackend backend{clock};
    console::TextConsole console{backend};
    console::FileSystem files{dir.path()};
    RecordingPrinter printer;
    console::Platform platform{console, files, clock, printer};
    std::string out;  // standard output after the end (run-time error report, caret-C)
    std::string err;  // standard error

    // Runs a program body to its end; returns the exit code.
    int run(const console::ProgramBody& body);

    // Screen row y as UTF-8 text, and single cells.
    std::string row(int y) const { return console.screen().rowText(y); }
    // Columns from..to of row y as UTF-8 text.
    std::string text(int fromX, int toX, int y) const;
    const console::Cell& cell(int x, int y) const { return console.screen().at(x, y); }
    int foreground(int x, int y) const { return console::foregroundOf(cell(x, y).attr); }
    int background(int x, int y) const { return console::backgroundOf(cell(x, y).attr); }
};

// The run-time error number a call ends with, 0 when it succeeds.
int failureOf(const std::function<void()>& call);

// The system's words for a missing file, as the file layer reports them (system_posix.cpp,
// system_windows.cpp).
std::string missingFileReason();

// Every byte value once, so that a test sees anything translated on the way.
std::string everyByte();

// Code page 437 bytes of a UTF-8 text, for building fixtures.
std::string cp(std::string_view utf8);

}  // namespace testing_support
