// revoza: the text-file reader on the user's terminal.
#include <iostream>
#include <memory>

#include "console/command_line.h"
#include "console/terminal/terminal_main.h"
#include "revoza/reader.h"

namespace {

constexpr console::ProgramTexts texts{
    "Usage: revoza [FILE]\n"
    "Shows a text file, by default the manual salvari.txt of the working directory.\n"
    "The cursor keys, Page Up, Page Down, Home and End move, Esc leaves. Needs a\n"
    "terminal of 80 x 25 or larger. A file named --help is shown with ./--help.\n"
    "More in revoza(1).\n",
    "Revoza v1.0"};

}  // namespace

int main(int argc, char** argv) {
    auto arguments = console::argumentsOf(argc, argv);
    // Information options are answered before the terminal is taken, so their text goes to
    // ordinary output.
    if (auto code = console::answerInfoOption(arguments, texts, std::cout)) return *code;
    return console::runOnTerminal("revoza", [arguments](console::Platform& platform) {
        // Allocated on the heap because the reader holds 501 line buffers of 78 characters, some
        // 39 KB.
        auto reader = std::make_unique<revoza::Reader>(platform);
        // Only the first blank-delimited word of the arguments counts; without one, run falls back
        // to the manual.
        reader->run(revoza::commandLineArgument(arguments));
    });
}
