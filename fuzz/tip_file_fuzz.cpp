// The browser's tip viewer on a fuzzed tip file, with fixed keys: opened, scrolled to both
// ends, grown and shrunk, closed and opened again. The first byte: bit 0 sizes the viewer
// to the text (AUTO), bit 1 sorts the list; the rest is peli1.vkt of the only game.
#include "program_run.h"
#include "support/fixture_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [flags, input] = fuzzing::takeFlags(data, size);
    testing_support::ScriptedPlatform p;
    testing_support::FixtureDatabase db(p.dir);
    db.writeSettings({"ÄÄNET = OFF", "", "", flags & 2 ? "AAKKOSJÄRJESTYS = ON" : "",
                      flags & 1 ? "NÄYTÄ_PELI_IKKUNA_KOKO = AUTO" : "", ""});
    db.writeIndex({"Peli"});
    db.writeDataFile("peli1.vkt", input);
    using namespace console::keys;
    for (auto key : {enter, pageDown, pageDown, end, up, pageUp, home, down})
        p.backend.press(key);
    p.backend.press("++++---------+").press(esc).press(enter).press(end).press("-").press(esc).press(esc);
    fuzzing::runSalvari(p);
    return 0;
}
