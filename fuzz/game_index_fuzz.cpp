// The browser on a fuzzed game index, walked through with fixed keys: the list moved to both
// ends, a viewer opened at each, the help shown. The first byte: bit 0 fills the index up to
// its full size, bit 1 sorts the list, bit 2 centres the names; the rest is pelinimi.dat.
#include "program_run.h"
#include "support/fixture_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [flags, input] = fuzzing::takeFlags(data, size);
    testing_support::ScriptedPlatform p;
    testing_support::FixtureDatabase db(p.dir);
    db.writeSettings({"ÄÄNET = OFF", "", "", flags & 2 ? "AAKKOSJÄRJESTYS = ON" : "", "",
                      flags & 4 ? "PELIEN_KESKITYS = ON" : ""});
    p.dir.writeFile("data/pelinimi.dat", fuzzing::paddedIndex(input, flags & 1));
    for (int g = 1; g <= 3; ++g) db.writeTipFile(g, {"Otsikko", "-------", "vinkki " + std::to_string(g)});
    using namespace console::keys;
    for (auto key : {down, down, enter, esc, pageDown, end, enter, esc, up, pageUp, home, enter, esc, f1, esc})
        p.backend.press(key);
    p.backend.press(std::string_view("h\x1b\x1b", 3));
    fuzzing::runSalvari(p);
    return 0;
}
