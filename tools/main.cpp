// salvari-data: builds, dumps and checks tips databases and converts texts to code page 437.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
    return tools::runTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
