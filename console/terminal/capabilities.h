// What the terminal in front of us does beyond what every supported terminal does: read from
// its terminfo entry, corrected by what is known of the multiplexers that it may be.
#pragma once

#include <string>
#include <string_view>

namespace console {

struct TerminalCapabilities {
    bool backgroundErase = true;  // erased and scrolled-in cells take the current background
    bool eraseCharacters = true;  // ECH (CSI n X)
    bool scrollByCount = true;    // SU and SD (CSI n S, CSI n T)
};

// The answers of a terminfo entry; found is false when TERM names no entry.
struct TerminfoEntry {
    bool found = false;
    bool bce = false;
    bool ech = false;
    bool indn = false;
    bool rin = false;
};

// Looks TERM up through libtinfo, leaving no terminal set up behind.
TerminfoEntry readTerminfo(const std::string& term);

// tmux fills erased cells with the background and knows ECH, SU and SD whatever its TERM entry
// says; GNU screen fills with the default colours unless its entry says bce. Where both are
// in the environment and TERM does not tell which is innermost, GNU screen is assumed: blanks
// written are right on both. A TERM without an entry is taken for a terminal of the xterm kind.
TerminalCapabilities capabilitiesFor(std::string_view term, const TerminfoEntry& entry, bool insideTmux,
                                     bool insideScreen);

}  // namespace console
