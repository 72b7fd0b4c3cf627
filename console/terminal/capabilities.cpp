// Terminal capabilities: the terminfo look-up (term.h stays in this file: its macros name
// common words) and the known exceptions.
#include "capabilities.h"

#include <curses.h>
#include <term.h>

namespace console {

TerminfoEntry readTerminfo(const std::string& term) {
    TerminfoEntry entry;
    if (term.empty()) return entry;
    TERMINAL* previous = cur_term;
    int status = 0;
    // No file descriptor: the look-up must not touch the terminal's modes.
    if (setupterm(term.c_str(), -1, &status) != OK) {
        set_curterm(previous);
        return entry;
    }
    auto hasString = [](const char* name) {
        const char* value = tigetstr(name);
        return value != nullptr && value != reinterpret_cast<const char*>(-1);
    };
    entry.found = true;
    entry.bce = tigetflag("bce") > 0;
    entry.ech = hasString("ech");
    entry.indn = hasString("indn");
    entry.rin = hasString("rin");
    del_curterm(set_curterm(previous));
    return entry;
}

TerminalCapabilities capabilitiesFor(std::string_view term, const TerminfoEntry& entry, bool insideTmux,
                                     bool insideScreen) {
    bool tmux = term.starts_with("tmux") || (insideTmux && !insideScreen);
    if (tmux) return TerminalCapabilities{};
    TerminalCapabilities capabilities;
    if (entry.found) {
        capabilities.backgroundErase = entry.bce;
        capabilities.eraseCharacters = entry.ech;
        capabilities.scrollByCount = entry.indn && entry.rin;
    }
    if (insideScreen && (!entry.found || !term.starts_with("screen"))) {
        // Another TERM set inside GNU screen says nothing of how screen itself erases.
        capabilities.backgroundErase = false;
        capabilities.eraseCharacters = false;
    }
    return capabilities;
}

}  // namespace console
