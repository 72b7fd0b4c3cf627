// The built programs with standard input or output that is no terminal (a pipe, /dev/null):
// a clear message on standard error, exit code 1, nothing on standard output and nothing
// written, as in `salvari > log.txt` or a program started from a script.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "support/fixture_database.h"
#include "support/scripted_platform.h"

using namespace testing_support;

namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program in dir; standard input and output are a pseudo-terminal each where asked,
// else /dev/null for input and a pipe for output.
Outcome runWith(const char* program, const TempDir& dir, bool inputTerminal, bool outputTerminal) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(inputTerminal ? slave : nothing, 0);
        ::dup2(outputTerminal ? slave : outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(slave);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    Outcome outcome;
    outcome.out = readAll(outPipe[0]);
    outcome.err = readAll(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    ::close(master);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return outcome;
}

}  // namespace

TEST(NoTerminal, EitherStreamRedirectedIsAClearErrorAndNothingIsTouched) {
    struct Case {
        const char* program;
        const char* name;
        bool inputTerminal, outputTerminal;
    };
    const Case cases[] = {
        {SALVARI_PATH, "salvari", true, false},
        {SALVARI_PATH, "salvari", false, true},
        {REVOZA_PATH, "revoza", true, false},
        {REVOZA_PATH, "revoza", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.inputTerminal ? " input terminal" : " input /dev/null") +
                     (c.outputTerminal ? ", output terminal" : ", output a pipe"));
        TempDir dir;
        FixtureDatabase db(dir);
        db.writeSettings({"", "", "", "AAKKOSJÄRJESTYS = ON"});  // would write salvari.tmp at start
        db.writeIndex({"Peli"});
        db.writeTipFile(1, {"vinkki"});
        dir.writeFile("salvari.txt", "ohje\r\n");
        Outcome outcome = runWith(c.program, dir, c.inputTerminal, c.outputTerminal);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, std::string(c.name) + ": standard input and output must be a terminal\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(dir.exists("salvari.tmp"));
    }
}
