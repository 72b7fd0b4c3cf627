// Whole programs on the scripted console for the fuzz targets: each run in a fresh working
// directory, ended by its key script (then Esc keys, then a forced stop) or by a run-time
// error, and never by a crash.
#pragma once

#include <cstdlib>
#include <memory>

#include "fuzz_input.h"
#include "salvari/browser.h"
#include "support/scripted_platform.h"

namespace fuzzing {

// The program's end as a user sees it: the terminal restored and a DOS exit code.
inline void requireSoundEnd(const testing_support::ScriptedPlatform& p, int code) {
    if (!p.backend.finished || code < 0 || code > 255) std::abort();
}

inline void runSalvari(testing_support::ScriptedPlatform& p) {
    int code = p.run([](console::Platform& platform) { std::make_unique<salvari::Browser>(platform)->run(); });
    requireSoundEnd(p, code);
}

}  // namespace fuzzing
