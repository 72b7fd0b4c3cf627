// The private CUPS scheduler of the printer tests.
#include "support/cups_scheduler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

// The program has to declare this itself. A spawned program gets the environment as it stands at
// the call, which is how the variables set by the constructor reach lp and lpadmin.
extern char** environ;

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* cupsd = "/usr/sbin/cupsd";
constexpr const char* systemServerBin = "/usr/lib/cups";
// Generous: a loaded machine may take a while, and a passing test never waits this long.
constexpr auto limit = std::chrono::seconds(20);
constexpr auto pollPause = std::chrono::milliseconds(5);

// The backend: with no arguments it describes itself; for a job it keeps the job's bytes
// (the file named by the sixth argument, or standard input) as a file named after the job
// number, written aside first so that a file that is there is whole.
constexpr std::string_view captureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
dir=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$dir/.$1" && mv "$dir/.$1" "$dir/$1"
)";

// A program on PATH; lpadmin and cupsd live in sbin, which a user's PATH may lack.
std::string findProgram(const std::string& name) {
    // A name with a slash, like cupsd above, is returned unchecked; if it is missing, posix_spawn
    // reports it.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    // The sbin folders come last, so a program found on the user's own PATH wins.
    std::string dirs = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t stop = std::min(dirs.find(':', start), dirs.size());
        std::string candidate = dirs.substr(start, stop - start) + "/" + name;
        start = stop + 1;
        // Relative entries of PATH such as . are skipped, so the result does not depend on the
        // current folder.
        if (candidate.front() == '/' && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Starts a program with /dev/null as input and `output` as its standard output and error.
pid_t spawn(const std::vector<std::string>& argv, int output) {
    std::string program = findProgram(argv.at(0));
    if (program.empty()) throw std::runtime_error(argv[0] + " is not installed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in order. The copies made by dup2 stay open in the new program
    // even when `output` itself is marked close-on-exec, as the scheduler's log is.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    // posix_spawn wants writable char pointers and a null at the end. The pointers lead into
    // `words`, which therefore has to live until the call is over.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (auto& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    return pid;
}

// A file that cannot be opened reads as empty text, so errorLog() works before the scheduler has
// written a log.
std::string readWhole(const fs::path& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// The socket file alone proves nothing, so this makes a real connection. The zeroed address and
// the copy of at most size - 1 bytes keep the path terminated.
bool answers(const fs::path& socketPath) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool allDigits(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv) {
    // A file instead of a pipe: the child cannot block on a full pipe, and its output can be read
    // in one go after it has ended.
    std::FILE* output = std::tmpfile();
    if (!output) throw std::runtime_error("no temporary file");
    CommandResult result;
    try {
        pid_t pid = spawn(argv, fileno(output));
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal has no exit code and is reported as -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } catch (...) {
        std::fclose(output);
        throw;
    }
    // The child wrote through a copy of this descriptor and so moved the shared position to the
    // end; without the rewind nothing would be read.
    std::rewind(output);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;) result.output.append(buffer, got);
    std::fclose(output);
    return result;
}

std::string whatLpSays() {
    auto said = runCommand({"lp", "-o", "raw"}).output;
    // Without a line break find() gives npos, and substr() then returns the whole text. The exit
    // status is ignored, so a refusal by lp comes back as well.
    return said.substr(0, said.find('\n'));
}

bool CupsScheduler::installed() {
    return ::access(cupsd, X_OK) == 0 && !findProgram("lp").empty() && !findProgram("lpadmin").empty();
}

CupsScheduler::CupsScheduler(std::string_view extraConfig) {
    writeFiles(extraConfig);
    int log = ::open((dir.path() / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (log < 0) throw std::runtime_error("cannot write the scheduler's log");
    auto root = dir.path();
    try {
        // With -f the scheduler stays in the foreground, so this process id remains the
        // scheduler's own and stop() can signal it and wait for it.
        scheduler = spawn({cupsd, "-f", "-c", (root / "conf/cupsd.conf").string(), "-s", (root / "conf/cups-files.conf").string()}, log);
        ::close(log);
        // Marks the descriptor as closed, so that the handler does not close it again if the wait
        // below throws.
        log = -1;
        waitUntilAnswering();
    } catch (...) {
        if (log >= 0) ::close(log);
        // The destructor does not run when a constructor throws, so the started scheduler has to
        // be stopped here.
        stop();
        throw;
    }
    auto client = (root / "client").string();
    // Set once the scheduler answers, for this process and the programs it starts. CUPS_SERVER
    // leads them to the private socket, and the empty client folder stands in for the user's own
    // settings. LPDEST and PRINTER could name another default printer, so they are given no value.
    for (auto& [name, value] : std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
             {"CUPS_SERVER", server()},
             {"CUPS_SERVERROOT", client},
             {"HOME", client},
             {"LPDEST", std::nullopt},
             {"PRINTER", std::nullopt}})
        environment.push_back(std::make_unique<ScopedEnv>(name, value));
}

// The body runs before the members are destroyed, so the scheduler has ended before its folder
// object goes.
CupsScheduler::~CupsScheduler() { stop(); }

std::string CupsScheduler::server() const { return (dir.path() / "cups.sock").string(); }

void CupsScheduler::writeFiles(std::string_view extraConfig) const {
    const auto& root = dir.path();
    // The scheduler runs its jobs as user lp, who must write the jobs and logs here.
    fs::permissions(root, fs::perms::all);
    for (const char* folder : {"conf", "spool", "cache", "state", "log", "bin/backend", "jobs", "client"})
        fs::create_directories(root / folder);
    // Set explicitly, because the umask may have taken away write permission when the folders were
    // created.
    fs::permissions(root / "log", fs::perms::all);
    fs::permissions(root / "jobs", fs::perms::all);

    // The scheduler's own programs, but a backend folder with the capture backend added.
    for (const auto& entry : fs::directory_iterator(systemServerBin))
        if (entry.path().filename() != "backend")
            fs::create_symlink(entry.path(), root / "bin" / entry.path().filename());
    // Linked one by one into a real folder; with a link to the whole folder, the capture backend
    // would be written into the system's own.
    for (const auto& entry : fs::directory_iterator(fs::path(systemServerBin) / "backend"))
        fs::create_symlink(entry.path(), root / "bin/backend" / entry.path().filename());
    dir.writeFile("bin/backend/capture", captureBackend);
    // Mode 0755 matters: CUPS runs a backend as root if others may not execute it, and as the
    // unprivileged user if they may.
    fs::permissions(root / "bin/backend/capture", fs::perms::owner_all | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read |
                                                      fs::perms::others_exec);

    // Everything allowed to everybody, so that lpadmin works without root too.
    std::string open = "  Order allow,deny\n  Allow all\n";
    // Listening on the socket alone takes no network port, so a system scheduler can run beside
    // this one. extraConfig goes in as it is and has to be valid cupsd.conf lines.
    dir.writeFile("conf/cupsd.conf", "Listen " + server() + "\nLogLevel warn\nBrowsing Off\n<Location />\n" +
                                         open + "</Location>\n<Location /admin>\n" + open +
                                         "</Location>\n<Policy default>\n<Limit All>\n" + open +
                                         "</Limit>\n</Policy>\n" + std::string(extraConfig) + "\n");
    std::string files;
    for (auto [key, folder] : {std::pair{"ServerRoot", "conf"}, {"ServerBin", "bin"}, {"RequestRoot", "spool"},
                               {"CacheDir", "cache"}, {"StateDir", "state"}, {"ErrorLog", "log/error_log"},
                               {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"}})
        files += std::string(key) + " " + (root / folder).string() + "\n";
    dir.writeFile("conf/cups-files.conf", files + "User lp\nGroup lp\n");
}

void CupsScheduler::waitUntilAnswering() {
    auto socketPath = dir.path() / "cups.sock";
    for (auto deadline = Clock::now() + limit; !answers(socketPath);) {
        int status = 0;
        // A scheduler that has already ended is noticed here instead of after the full 20 seconds.
        // The call also reaps it, so the id is dropped: stop() must not signal a number that may
        // by then belong to another process.
        if (::waitpid(scheduler, &status, WNOHANG) == scheduler) {
            scheduler = -1;
            throw std::runtime_error("the scheduler stopped at once:\n" + errorLog());
        }
        if (Clock::now() > deadline) throw std::runtime_error("the scheduler does not answer:\n" + errorLog());
        std::this_thread::sleep_for(pollPause);
    }
}

void CupsScheduler::stop() {
    if (scheduler < 0) return;
    ::kill(scheduler, SIGTERM);
    int status = 0;
    // waitpid gives 0 as long as the scheduler runs. It has 20 seconds to end after SIGTERM, then
    // gets SIGKILL and a blocking wait, so no zombie is left.
    for (auto deadline = Clock::now() + limit; ::waitpid(scheduler, &status, WNOHANG) == 0;) {
        if (Clock::now() > deadline) {
            ::kill(scheduler, SIGKILL);
            ::waitpid(scheduler, &status, 0);
            break;
        }
        std::this_thread::sleep_for(pollPause);
    }
    scheduler = -1;
}

std::string CupsScheduler::errorLog() const {
    return readWhole(dir.path() / "log/cupsd.out") + readWhole(dir.path() / "log/error_log");
}

void CupsScheduler::addQueue(std::string_view name, bool makeDefault) {
    std::string queue(name);
    // -E has to follow -p: there it enables the queue and lets it accept jobs, while before it
    // asks for encryption. CUPS picks the backend by the word before the colon, and the script
    // strips that word to get the jobs folder.
    auto added = runCommand({"lpadmin", "-p", queue, "-E", "-v", "capture:" + (dir.path() / "jobs").string()});
    if (added.status != 0) throw std::runtime_error("lpadmin cannot add " + queue + ": " + added.output);
    if (!makeDefault) return;
    auto chosen = runCommand({"lpadmin", "-d", queue});
    if (chosen.status != 0) throw std::runtime_error("lpadmin cannot make " + queue + " the default: " + chosen.output);
}

std::vector<std::string> CupsScheduler::jobs() const {
    std::vector<long> numbers;
    for (const auto& entry : fs::directory_iterator(dir.path() / "jobs"))
        if (auto name = entry.path().filename().string(); allDigits(name)) numbers.push_back(std::stol(name));
    // Folder entries come in no fixed order. Sorting numbers instead of names puts job 9 before
    // job 10.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> found;
    for (long number : numbers) found.push_back(readWhole(dir.path() / "jobs" / std::to_string(number)));
    return found;
}

std::vector<std::string> CupsScheduler::waitForJobs(std::size_t count) const {
    // Returns as soon as there are at least `count` jobs, possibly more. After 20 seconds it
    // records a test failure but does not throw, so a caller has to check the size before using an
    // element.
    for (auto deadline = Clock::now() + limit;; std::this_thread::sleep_for(pollPause)) {
        auto found = jobs();
        if (found.size() >= count) return found;
        if (Clock::now() > deadline) {
            ADD_FAILURE() << found.size() << " of " << count << " jobs came through; the scheduler's log:\n"
                          << errorLog();
            return found;
        }
    }
}

}  // namespace testing_support
