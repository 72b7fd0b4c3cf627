// salvari-data: builds, dumps and checks tips databases, converts texts to code page 437 and
// makes working folders from the installed sample.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "init_folder.h"

int main(int argc, char** argv) {
    return tools::runTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                          tools::runningExecutable());
}
