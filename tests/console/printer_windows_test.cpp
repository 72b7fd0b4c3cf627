// The printer on Windows: commands started without cmd.exe and found only on PATH, LPT1
// from the environment, ports that are never created.
#include <windows.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "console/printer.h"
#include "print_jobs.h"
#include "console/windows_system.h"
#include "support/scoped_env.h"
#include "support/scripted_platform.h"

using namespace console;
using testing_support::failureOf;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {


// print_sink.exe, built beside the test program.
std::filesystem::path sinkProgram() {
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The string is built from the returned length, then the test program's own file name is
    // replaced by that of the sink.
    return std::filesystem::path(std::wstring(self, length)).parent_path() / L"print_sink.exe";
}

// Quotes keep a path with blanks in one word. Nothing needs escaping, as Windows allows no double
// quote in file names.
std::string quoted(const std::filesystem::path& path) { return "\"" + windows::narrow(path.wstring()) + "\""; }

}  // namespace

TEST(WindowsPrinter, CommandGetsEachJobOnItsInputWithoutCmd) {
    TempDir dir;
    // cmd.exe would take the & and the %...% for its own.
    auto target = dir.path() / "job & %PATH%.prn";
    auto printer = makePrinter("|" + quoted(sinkProgram()) + " " + quoted(target));
    print_jobs::expectJobsAppended(*printer, dir, "job & %PATH%.prn");
}

TEST(WindowsPrinter, CommandIsFoundOnPathWithItsExtension) {
    TempDir dir;
    // PATH holds only the sink's folder and the command is named without .exe, so the printer must
    // add the extension while searching.
    ScopedEnv path("PATH", windows::narrow(sinkProgram().parent_path().wstring()));
    auto printer = makePrinter("|print_sink " + quoted(dir.path() / "out.prn"));
    printer->write("found");
    printer->endJob();
    EXPECT_EQ(dir.readFile("out.prn"), "found");
}

TEST(WindowsPrinter, FailedCommandIsAWriteFaultWithItsFirstLine) {
    TempDir dir;
    // The sink stores the job, then writes "no paper" and a second line on its standard error and
    // exits with 3.
    auto printer = makePrinter("|" + quoted(sinkProgram()) + " " + quoted(dir.path() / "out.prn") + " 3 \"no paper\"");
    try {
        printer->write("x");
        printer->endJob();
        FAIL() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, 160);
        EXPECT_EQ(error.fileName, "LPT1");
        EXPECT_NE(error.reason.find("status 3: no paper"), std::string::npos) << error.reason;
        // Only the first line of the command's message may reach the user.
        EXPECT_EQ(error.reason.find("second line"), std::string::npos) << error.reason;
    }
}

TEST(WindowsPrinter, CommandThatReadsNothingIsAWriteFault) {
    // With "-" the sink exits with status 0 without reading, so the fault can only come from the
    // input that was not taken.
    auto printer = makePrinter("|" + quoted(sinkProgram()) + " -");
    EXPECT_EQ(failureOf([&] {
                  // 64 writes of 64 KiB make 4 MiB, far more than a pipe usually buffers, so the
                  // job cannot pass unnoticed into a pipe nobody reads.
                  for (int i = 0; i < 64; ++i) printer->write(std::string(64 * 1024, 'x'));
                  printer->endJob();
              }),
              160);
}

TEST(WindowsPrinter, Lpt1SettingComesFromTheEnvironment) {
    TempDir dir;
    ScopedEnv lpt1("LPT1", windows::narrow((dir.path() / L"env.prn").wstring()));
    makeLpt1Printer()->write("from LPT1");
    EXPECT_EQ(dir.readFile("env.prn"), "from LPT1");
}

// The working directory is the tips folder: a program there must never run in place of
// the one on PATH.
TEST(WindowsPrinter, ProgramInTheWorkingDirectoryIsNotStarted) {
    TempDir dir;
    // The copy has a name of its own, so that it can be found only in the working directory.
    // CreateProcess, given a bare name, would look there too.
    std::filesystem::copy_file(sinkProgram(), dir.path() / "lpcopy.exe");
    ScopedEnv path("PATH", windows::narrow((dir.path() / "empty").wstring()));
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto printer = makePrinter("|lpcopy " + quoted(dir.path() / "out.prn"));
    // The exception is turned into a code here, so that the working directory, which the whole
    // process shares, is put back before anything is checked.
    int code = failureOf([&] { printer->write("x"); });
    std::filesystem::current_path(previous);
    EXPECT_EQ(code, 152);
    // The exit code alone would not show that the copy never ran; its output file would.
    EXPECT_FALSE(dir.exists("out.prn"));
}

TEST(WindowsPrinter, UnreachablePrinterIsNotReady) {
    TempDir dir;
    ScopedEnv path("PATH", windows::narrow((dir.path() / "empty").wstring()));
    for (std::string setting : {(dir.path() / "no" / "such" / "lpt1.prn").string(), std::string("\\\\.\\NOSUCHPORT7"),
                                std::string("|no-such-print-command"), std::string("|  ")}) {
        SCOPED_TRACE(setting);
        auto printer = makePrinter(setting);
        EXPECT_EQ(failureOf([&] {
                      printer->write("x");
                      printer->endJob();
                  }),
                  152);
    }
}
