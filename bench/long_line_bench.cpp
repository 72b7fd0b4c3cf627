// Time to the first screen when a file is one line of a gigabyte: revoza on such a file,
// salvari with such an asetus.cfg, and the text file reader alone, plain and UTF-8.
// Usage: long_line_bench [MiB] (default 1024).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "console/dos_files.h"
#include "revoza/reader.h"
#include "salvari/browser.h"
#include "support/fixture_database.h"
#include "support/scripted_platform.h"

using namespace testing_support;

namespace {

// A first line of `mebibytes` MiB (its first character `lead`), then a short second line.
void writeLongLine(const TempDir& dir, const std::string& name, long mebibytes, const std::string& lead) {
    std::ofstream out(dir.path() / name, std::ios::binary);
    std::string block(1 << 20, 'x');
    block.replace(0, lead.size(), lead);
    for (long i = 0; i < mebibytes; ++i) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        if (i == 0) block.assign(1 << 20, 'x');
    }
    out << "\r\ntoinen rivi\r\n";
}

// The best of three runs, in milliseconds.
double bestMillis(const std::function<void()>& run) {
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void readerAlone(long mebibytes, const std::string& lead, console::TextEncoding encoding, const char* what) {
    TempDir dir;
    writeLongLine(dir, "pitka.txt", mebibytes, lead);
    console::FileSystem files(dir.path());
    std::string second;
    double ms = bestMillis([&] {
        console::TextFile file;
        file.openRead(files, "pitka.txt", encoding);
        file.readLine(255);
        second = file.readLine(255);
        file.close();
    });
    std::printf("text reader, %s line of %ld MiB: the next line after %.0f ms%s\n", what, mebibytes, ms,
                second == "toinen rivi" ? "" : " (WRONG LINE)");
}

// A fresh platform for each run, as a finished console shows nothing more, with the long
// file linked in under `name`. With no keys scripted the first key read, after the first
// screen, gets an Esc, which ends both programs.
void firstScreen(const TempDir& source, const std::string& name, bool withDatabase, const console::ProgramBody& body,
                 const char* what, long mebibytes) {
    bool shown = true;
    std::unique_ptr<ScriptedPlatform> p;
    double ms = bestMillis([&] {
        p = std::make_unique<ScriptedPlatform>();
        std::filesystem::create_hard_link(source.path() / "pitka.txt", p->dir.path() / name);
        if (withDatabase) {
            FixtureDatabase db(p->dir);
            db.writeIndex({"Peli"});
            db.writeTipFile(1, {"vinkki"});
        }
        int code = p->run(body);
        shown = shown && code == 0 && p->backend.presentCount > 0;
    });
    std::printf("%s of one %ld MiB line: first screen and Esc after %.0f ms%s\n", what, mebibytes, ms,
                shown ? "" : " (NO SCREEN)");
}

}  // namespace

int main(int argc, char** argv) {
    long mebibytes = argc > 1 ? std::atol(argv[1]) : 1024;
    readerAlone(mebibytes, "x", console::TextEncoding::Cp437OrUtf8, "an ASCII");
    readerAlone(mebibytes, "\xC3\xA4", console::TextEncoding::Cp437OrUtf8, "a UTF-8");
    TempDir source;
    writeLongLine(source, "pitka.txt", mebibytes, "x");
    firstScreen(
        source, "pitka.txt", false,
        [](console::Platform& platform) { std::make_unique<revoza::Reader>(platform)->run("pitka.txt"); },
        "revoza on a file", mebibytes);
    firstScreen(
        source, "asetus.cfg", true, [](console::Platform& platform) { std::make_unique<salvari::Browser>(platform)->run(); },
        "salvari with an asetus.cfg", mebibytes);
}
