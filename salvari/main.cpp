// salvari: the tips browser on the user's terminal.
#include <memory>

#include "console/terminal/terminal_main.h"
#include "salvari/browser.h"

int main() {
    return console::runOnTerminal("salvari", [](console::Platform& platform) {
        auto browser = std::make_unique<salvari::Browser>(platform);
        browser->run();
    });
}
