// A private CUPS scheduler for tests: a folder of its own under the temporary folder, a
// scheduler in the foreground on a socket there, and raw queues whose backend keeps every
// job it is given. The system's own CUPS set-up is never touched.
//
//   TEST_F(CupsTest, ...) {                      // skipped where CUPS is not installed
//       CupsScheduler cups;                      // CUPS_SERVER points at it while it lives
//       cups.addQueue("capture");                // the default destination
//       ... print with lp ...
//       auto jobs = cups.waitForJobs(2);         // each job's bytes, in order
//   }
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/scripted_platform.h"

namespace testing_support {

struct CommandResult {
    int status = -1;     // the exit status, -1 when the command did not end normally
    std::string output;  // standard output and error together
};

// Runs a program found on PATH (or in sbin), no shell, with /dev/null as its input: a CUPS
// client (lp, lpadmin, lpstat) reaches the scheduler that CUPS_SERVER names.
CommandResult runCommand(const std::vector<std::string>& argv);
// The first line lp itself says when asked to print a job here and now.
std::string whatLpSays();

class CupsScheduler {
public:
    // cupsd, lp and lpadmin are installed (Debian: cups, cups-client).
    static bool installed();

    // Starts the scheduler and waits until it answers; extraConfig is added to cupsd.conf.
    // While it lives, CUPS_SERVER names it and the clients' own settings (HOME, LPDEST,
    // PRINTER, CUPS_SERVERROOT) are this folder's, so no outside default destination counts.
    explicit CupsScheduler(std::string_view extraConfig = {});
    // Stops the scheduler, if it still runs, and removes the folder.
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // The value of CUPS_SERVER for this scheduler.
    std::string server() const;
    // Adds an enabled raw queue that keeps its jobs; makes it the default destination.
    void addQueue(std::string_view name, bool makeDefault = true);
    // The jobs the backend has finished, oldest first.
    std::vector<std::string> jobs() const;
    // Waits, within a limit, until `count` jobs are finished and returns them; a test failure
    // and whatever is there when the limit passes.
    std::vector<std::string> waitForJobs(std::size_t count) const;
    // Stops the scheduler by its process id; CUPS_SERVER still names its folder.
    void stop();

private:
    void writeFiles(std::string_view extraConfig) const;
    void waitUntilAnswering();
    std::string errorLog() const;

    TempDir dir;
    std::vector<std::unique_ptr<ScopedEnv>> environment;
    pid_t scheduler = -1;
};

// Tests that need a scheduler: skipped cleanly where CUPS is not installed.
class CupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CupsScheduler::installed()) GTEST_SKIP() << "CUPS is not installed (Debian: cups, cups-client)";
    }
};

}  // namespace testing_support
