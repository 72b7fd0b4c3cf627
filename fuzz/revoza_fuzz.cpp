// The whole reader on a fuzzed command line, file and key script: the parts are the
// argument (as the shell gives it), the file teksti.txt and the key script.
#include <string>

#include "program_run.h"
#include "revoza/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzzing::splitParts(fuzzing::asView(data, size), 3);
    testing_support::ScriptedPlatform p;
    p.dir.writeFile("teksti.txt", parts[1]);
    fuzzing::pressScript(p.backend, parts[2]);
    // A shell never passes a 0 byte inside an argument.
    std::string argument(parts[0].substr(0, 200));
    argument = argument.substr(0, argument.find('\0'));
    const char* argv[] = {argument.c_str()};
    int code = p.run([&](console::Platform& platform) {
        auto reader = std::make_unique<revoza::Reader>(platform);
        reader->run(revoza::commandLineArgument(argv));
    });
    fuzzing::requireSoundEnd(p, code);
    return 0;
}
