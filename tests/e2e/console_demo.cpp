// A small program on the terminal backend for the end-to-end tests: it writes a line, draws
// the demo screen, then shows each key's DOS bytes. Keys: q ends, e fails with a run-time
// error, a aborts, b switches the break stop off, w beeps, t sounds a tone, h hides the cursor.
#include <cstdlib>
#include <string>

#include "console/code_page.h"
#include "console/terminal/terminal_main.h"
#include "demo_screen.h"

int main() {
    return console::runOnTerminal("console_demo", [](console::Platform& platform) {
        console::TextConsole& screen = platform.console;
        screen.write(console::cp437("Tervetuloa näyttökokeeseen!"));
        screen.writeLine();
        e2e::drawDemoScreen(screen);
        for (int count = 1;; ++count) {
            std::uint8_t key = screen.readKey();
            std::string bytes = std::to_string(key);
            if (key == 0) bytes += " " + std::to_string(screen.readKey());
            e2e::showKey(screen, count, bytes);
            switch (key) {
            case 'q':
                screen.textMode(3);
                screen.textColor(14);
                screen.textBackground(1);
                screen.write(console::cp437("Näkemiin!"));
                screen.textColor(7);
                screen.textBackground(0);
                screen.writeLine();
                screen.writeLine("Loppu.");
                throw console::ProgramEnd{0};
            case 'e':
                console::raiseRunError(2, "PUUTTUU.DAT", "No such file or directory", console::Place::current());
            case 'a': std::abort();
            case 'b': screen.setBreakCheck(false); break;
            case 'w': screen.write("\a"); break;
            case 't':
                screen.sound(440);
                screen.waitForKey(30);
                screen.noSound();
                break;
            case 'h': screen.hideCursor(); break;
            default: break;
            }
        }
    });
}
