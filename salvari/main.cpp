// salvari: the tips browser on the user's terminal.
#include <iostream>
#include <memory>

#include "console/command_line.h"
#include "console/terminal/terminal_main.h"
#include "salvari/browser.h"

namespace {

// Answers the information options from these texts, or else runs the browser on the terminal. The
// version also stands in the farewell box's title, so both change together.
constexpr console::ProgramTexts texts{
    "Usage: salvari [--help | --version]\n"
    "Browses the video-game tips database in the working directory: the games of\n"
    "data/pelinimi.dat, their tips in data/peli<N>.vkt, the settings in asetus.cfg.\n"
    "Needs a terminal of 80 x 25 or larger. F1 or h shows the keys, Esc leaves.\n"
    "'salvari-data init DIR' makes a working folder holding the sample database.\n"
    "More in salvari(1).\n",
    "Salvari v0.210"};

}  // namespace

int main(int argc, char** argv) {
    // Tests whether there is an answer, not its value, so a code of 0 also ends the program here.
    if (auto code = console::answerInfoOption(console::argumentsOf(argc, argv), texts, std::cout)) return *code;
    return console::runOnTerminal("salvari", [](console::Platform& platform) {
        auto browser = std::make_unique<salvari::Browser>(platform);
        browser->run();
    });
}
