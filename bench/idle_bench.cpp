// CPU time a program uses while it waits for a key on a terminal: the terminal backend on a
// pseudo-terminal that nobody types on, a wait of 10 seconds (or the seconds given).
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "console/terminal/posix_terminal.h"
#include "console/text_console.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The other end reads and drops what the program draws, as a terminal would show it.
    std::thread reader([master] {
        char bytes[4096];
        while (::read(master, bytes, sizeof bytes) > 0) {
        }
    });
    reader.detach();

    console::TerminalSettings settings;
    settings.term = "xterm-256color";
    double cpu = 0;
    {
        console::PosixTerminal terminal(slave, slave, settings);
        console::TextConsole screen(terminal);
        screen.textBackground(1);
        screen.clrScr();
        screen.write("Odotetaan näppäintä");
        double start = cpuSeconds();
        bool key = screen.waitForKey(seconds * 1000);
        cpu = cpuSeconds() - start;
        screen.finish();
        if (key) std::printf("a key arrived\n");
    }
    std::printf("waited %d s for a key: %.3f ms of CPU time\n", seconds, cpu * 1000);
    return 0;
}
