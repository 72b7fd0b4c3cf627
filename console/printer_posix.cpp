// LPT1 on POSIX: a device or file written to at once, or a command (the system's spooler,
// lp, by default) started for each print job with the job on its standard input. No shell is
// involved: the command's words are run directly.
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
#include <optional>

#include "printer_system.h"

extern char** environ;

namespace console::detail {

namespace {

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
            raiseRunError(160, printerName, path + ": " + std::strerror(error), where);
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
        if (fd < 0) raiseRunError(152, printerName, path + ": " + std::strerror(errno), where);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }

    std::string path;
    int fd = -1;
};

// A command started for each job; its output (a spooler's request id, its complaints) is
// kept in a temporary file, never shown on the program's screen, and its first line explains
// a failed job.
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
            raiseRunError(160, printerName, argv[0] + ": " + (said.empty() ? std::strerror(error) : said), where);
        }
    }

    void endJob(Place where) override {
        if (child < 0) return;
        int status = 0;
        std::string said = finish(&status);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        std::string reason = argv[0] + (WIFEXITED(status) ? " ended with status " + std::to_string(WEXITSTATUS(status))
                                                          : std::string(" was stopped by a signal"));
        if (!said.empty()) reason += ": " + said;
        raiseRunError(160, printerName, reason, where);
    }

private:
    void start(const Place& where) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) raiseRunError(152, printerName, std::strerror(errno), where);
        output = std::tmpfile();
        if (!output) {
            int error = errno;
            ::close(fds[0]);
            ::close(fds[1]);
            raiseRunError(152, printerName, std::strerror(error), where);
        }
        int outputFd = fileno(output);
        ::fcntl(outputFd, F_SETFD, FD_CLOEXEC);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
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
        pid_t pid = -1;
        int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(fds[0]);
        if (error != 0) {
            ::close(fds[1]);
            std::fclose(output);
            output = nullptr;
            raiseRunError(152, printerName, "cannot start " + argv[0] + ": " + std::strerror(error), where);
        }
        child = pid;
        input = fds[1];
    }

    // Ends the job: closes the command's input, waits for it and returns the first line
    // of what it said.
    std::string finish(int* status = nullptr) {
        ::close(input);
        input = -1;
        int exitStatus = 0;
        while (::waitpid(child, &exitStatus, 0) < 0 && errno == EINTR) {
        }
        child = -1;
        if (status) *status = exitStatus;
        std::string said(240, '\0');
        std::rewind(output);
        said.resize(std::fread(said.data(), 1, said.size(), output));
        std::fclose(output);
        output = nullptr;
        if (auto end = said.find_first_of("\r\n"); end != std::string::npos) said.resize(end);
        return said;
    }

    std::vector<std::string> argv;
    pid_t child = -1;
    int input = -1;
    std::FILE* output = nullptr;
};

}  // namespace

std::unique_ptr<Printer> makePathPrinter(std::string path) { return std::make_unique<PathPrinter>(std::move(path)); }

std::unique_ptr<Printer> makeCommandPrinter(std::vector<std::string> words) {
    return std::make_unique<CommandPrinter>(std::move(words));
}

std::unique_ptr<Printer> makeSpoolerPrinter() {
    if (auto spooler = findOnPath("lp"))
        return std::make_unique<CommandPrinter>(std::vector<std::string>{*spooler, "-o", "raw"});
    return makeMissingPrinter("LPT1 is not set and no print spooler (lp) is installed");
}

std::string lpt1Setting() {
    const char* setting = std::getenv("LPT1");
    return setting ? setting : "";
}

}  // namespace console::detail
