// LPT1 on Unix: a device or file written to at once, a command started for each print job
// with the job on its standard input, or by default the system's spooler, which gets each
// job whole when it ends. No shell is involved: a command's words are split here and run
// directly.
#include "printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

extern char** environ;

namespace console {

namespace {

constexpr std::string_view deviceName = "LPT1";

// Writes every byte; returns 0 or the errno of the failure. SIGPIPE is held back while it
// writes, so a reader that went away is a failed write and not the end of the program.
int writeAll(int fd, std::string_view bytes) {
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    int error = 0;
    for (std::size_t sent = 0; sent < bytes.size();) {
        ssize_t wrote = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            error = errno;
            break;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    if (error == EPIPE && !wasPending) {
        timespec noWait{};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

std::optional<std::string> findOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t stop = std::min(dirs.find(':', start), dirs.size());
        std::string dir(dirs.substr(start, stop - start));
        start = stop + 1;
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(program);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// A printer that is not there: every write fails with "not ready".
class MissingPrinter final : public Printer {
public:
    explicit MissingPrinter(std::string why) : reason(std::move(why)) {}
    void write(std::string_view, Place where) override { raiseRunError(152, deviceName, reason, where); }
    void endJob(Place) override {}

private:
    std::string reason;
};

// A device such as /dev/usb/lp0, or a file that collects the printouts.
class PathPrinter final : public Printer {
public:
    explicit PathPrinter(std::string target) : path(std::move(target)) {}
    ~PathPrinter() override {
        if (fd >= 0) ::close(fd);
    }

    void write(std::string_view bytes, Place where) override {
        if (fd < 0) open(where);
        if (int error = writeAll(fd, bytes); error != 0)
            raiseRunError(160, deviceName, path + ": " + std::strerror(error), where);
    }
    void endJob(Place) override {}

private:
    void open(const Place& where) {
        // A device that is not there must not turn into a plain file under /dev. Opened
        // without blocking, so a pipe that nobody reads is "not ready" instead of a hang;
        // the writes then block as usual.
        int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
        if (!path.starts_with("/dev/")) flags |= O_CREAT;
        do fd = ::open(path.c_str(), flags, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) raiseRunError(152, deviceName, path + ": " + std::strerror(errno), where);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }

    std::string path;
    int fd = -1;
};

// Starts a program (looked up on PATH when the name has no "/"), no shell, with `input` as
// its standard input and `output` as both its standard output and error; the signals the
// program catches or blocks are the defaults again in the child. Returns 0 or the error of
// posix_spawnp.
int spawnCommand(const std::string& program, std::vector<std::string>& argv, int input, int output, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (auto& word : argv) args.push_back(word.data());
    args.push_back(nullptr);
    int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

// A temporary file, closed on exec (the child gets it only as a redirection).
std::FILE* openScratch() {
    std::FILE* file = std::tmpfile();
    if (file) ::fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
    return file;
}

int waitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The first line of what a command said, and the file closed.
std::string firstLineOf(std::FILE* output) {
    std::string said(240, '\0');
    std::rewind(output);
    said.resize(std::fread(said.data(), 1, said.size(), output));
    std::fclose(output);
    if (auto end = said.find_first_of("\r\n"); end != std::string::npos) said.resize(end);
    return said;
}

std::string describeEnd(const std::string& program, int status) {
    return program + (WIFEXITED(status) ? " ended with status " + std::to_string(WEXITSTATUS(status))
                                        : std::string(" was stopped by a signal"));
}

// A command started for each job; its output (its complaints, a request id) is kept in a
// temporary file, never shown on the program's screen, and its first line explains a failed
// job.
class CommandPrinter final : public Printer {
public:
    explicit CommandPrinter(std::vector<std::string> words) : argv(std::move(words)) {}
    ~CommandPrinter() override {
        if (child >= 0) finish();
    }

    void write(std::string_view bytes, Place where) override {
        if (child < 0) start(where);
        if (int error = writeAll(input, bytes); error != 0) {
            std::string said = finish();
            raiseRunError(160, deviceName, argv[0] + ": " + (said.empty() ? std::strerror(error) : said), where);
        }
    }

    void endJob(Place where) override {
        if (child < 0) return;
        int status = 0;
        std::string said = finish(&status);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        std::string reason = describeEnd(argv[0], status);
        if (!said.empty()) reason += ": " + said;
        raiseRunError(160, deviceName, reason, where);
    }

private:
    void start(const Place& where) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) raiseRunError(152, deviceName, std::strerror(errno), where);
        output = openScratch();
        int error = output ? spawnCommand(argv[0], argv, fds[0], fileno(output), child) : errno;
        ::close(fds[0]);
        if (error != 0) {
            ::close(fds[1]);
            if (output) std::fclose(output);
            output = nullptr;
            child = -1;
            raiseRunError(152, deviceName, "cannot start " + argv[0] + ": " + std::strerror(error), where);
        }
        input = fds[1];
    }

    // Ends the job: closes the command's input, waits for it and returns the first line
    // of what it said.
    std::string finish(int* status = nullptr) {
        ::close(input);
        input = -1;
        int exitStatus = waitForExit(child);
        child = -1;
        if (status) *status = exitStatus;
        std::string said = firstLineOf(output);
        output = nullptr;
        return said;
    }

    std::vector<std::string> argv;
    pid_t child = -1;
    int input = -1;
    std::FILE* output = nullptr;
};

// The system's spooler, `lp -o raw`. A job is gathered in a temporary file and given to lp
// as its standard input when it ends. lp reads its input only once the scheduler has taken
// the job, so how far it read tells a spooler that could not print (nothing read: no
// scheduler, no default destination, a queue that refuses jobs) from one that took the job
// and then failed, and lp's exit status alone cannot.
class SpoolerPrinter final : public Printer {
public:
    // lp is started by its full path but named lp, the name it gives in its messages.
    explicit SpoolerPrinter(std::string path) : program(std::move(path)) {}
    // A job cut short by a failure still goes out: what was written stays printed.
    ~SpoolerPrinter() override {
        if (job) submit();
    }

    void write(std::string_view bytes, Place where) override {
        if (!job) job = openScratch();
        if (!job) raiseRunError(152, deviceName, std::string("cannot keep the print job: ") + std::strerror(errno), where);
        if (int error = writeAll(fileno(job), bytes); error != 0)
            raiseRunError(160, deviceName, std::string("cannot keep the print job: ") + std::strerror(error), where);
    }

    void endJob(Place where) override {
        if (!job) return;
        Outcome outcome = submit();
        if (outcome.startError != 0)
            raiseRunError(152, deviceName, "cannot start " + program + ": " + std::strerror(outcome.startError), where);
        if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) return;
        std::string reason = outcome.said.empty() ? describeEnd("lp", outcome.status) : outcome.said;
        raiseRunError(outcome.tookJob ? 160 : 152, deviceName, reason, where);
    }

private:
    struct Outcome {
        int startError = 0;
        int status = 0;
        bool tookJob = false;
        std::string said;
    };

    Outcome submit() {
        Outcome outcome;
        int jobFd = fileno(job);
        std::FILE* output = openScratch();
        pid_t child = -1;
        if (!output)
            outcome.startError = errno;
        else if (::lseek(jobFd, 0, SEEK_SET) != 0)
            outcome.startError = errno;
        else
            outcome.startError = spawnCommand(program, argv, jobFd, fileno(output), child);
        if (outcome.startError == 0) {
            outcome.status = waitForExit(child);
            // The child read through the same open file, so its offset is ours to see.
            outcome.tookJob = ::lseek(jobFd, 0, SEEK_CUR) > 0;
        }
        if (output) outcome.said = firstLineOf(output);
        std::fclose(job);
        job = nullptr;
        return outcome;
    }

    std::string program;
    std::vector<std::string> argv{"lp", "-o", "raw"};
    std::FILE* job = nullptr;
};

}  // namespace

std::vector<std::string> splitPrinterCommand(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : command) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::unique_ptr<Printer> makePrinter(std::string_view setting) {
    if (setting.starts_with('|')) {
        auto words = splitPrinterCommand(setting.substr(1));
        if (words.empty()) return std::make_unique<MissingPrinter>("LPT1 names no command after |");
        return std::make_unique<CommandPrinter>(std::move(words));
    }
    if (!setting.empty()) return std::make_unique<PathPrinter>(std::string(setting));
    if (auto spooler = findOnPath("lp")) return std::make_unique<SpoolerPrinter>(*spooler);
    return std::make_unique<MissingPrinter>(
        "not set, and the print spooler's lp is not on PATH: install it (the package cups-client) or set "
        "LPT1 to a printer device, a file or a |command");
}

std::unique_ptr<Printer> makeLpt1Printer() {
    const char* setting = std::getenv("LPT1");
    return makePrinter(setting ? setting : "");
}

}  // namespace console
