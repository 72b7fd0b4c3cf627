// Terminal capabilities: the terminfo answers of this system's entries, and how tmux and GNU
// screen correct them.
#include "console/terminal/capabilities.h"

#include <gtest/gtest.h>

namespace {

using console::TerminalCapabilities;
using console::TerminfoEntry;

// Joins the flags into one string, so a failing row shows all three at once. The first two words
// carry a trailing space: all flags give "bce ech SU/SD", a lone bce gives "bce " with the space
// kept.
std::string describe(const TerminalCapabilities& c) {
    return std::string(c.backgroundErase ? "bce " : "") + (c.eraseCharacters ? "ech " : "") +
           (c.scrollByCount ? "SU/SD" : "");
}

TEST(TerminalCapabilities, TerminfoEntriesOfTheCommonTerminals) {
    // These answers come from the terminfo database of the machine that runs the test, so the
    // named entries have to be installed there.
    TerminfoEntry xterm = console::readTerminfo("xterm-256color");
    EXPECT_TRUE(xterm.found && xterm.bce && xterm.ech && xterm.indn && xterm.rin);
    TerminfoEntry screen = console::readTerminfo("screen");
    EXPECT_TRUE(screen.found && screen.indn && screen.rin);
    EXPECT_FALSE(screen.bce || screen.ech);
    TerminfoEntry linuxEntry = console::readTerminfo("linux");
    EXPECT_TRUE(linuxEntry.found && linuxEntry.bce && linuxEntry.ech);
    EXPECT_FALSE(linuxEntry.indn || linuxEntry.rin);
    // An unknown name and an empty one are both answered with found false rather than with an
    // error.
    EXPECT_FALSE(console::readTerminfo("no-such-terminal").found);
    EXPECT_FALSE(console::readTerminfo("").found);
}

TEST(TerminalCapabilities, MultiplexersCorrectTheirEntries) {
    // The values are found, bce and ech, then the two scroll capabilities, so screenBce differs
    // from screen in its second value alone.
    const TerminfoEntry xterm{true, true, true, true, true};
    const TerminfoEntry screen{true, false, false, true, true};
    const TerminfoEntry screenBce{true, true, false, true, true};
    const TerminfoEntry linuxConsole{true, true, true, false, false};
    // With no entry found, a plain terminal is credited with everything, while under GNU screen
    // SU/SD is all that remains.
    const TerminfoEntry none{};
    const struct {
        const char* term;
        TerminfoEntry entry;
        bool tmux;
        bool screen;
        const char* expected;
    } cases[] = {
        {"xterm-256color", xterm, false, false, "bce ech SU/SD"},
        {"linux", linuxConsole, false, false, "bce ech "},
        {"tmux-256color", screen, true, false, "bce ech SU/SD"},
        {"screen", screen, true, false, "bce ech SU/SD"},  // an older tmux that calls itself screen
        {"screen", screen, false, true, "SU/SD"},
        {"screen", screen, true, true, "SU/SD"},          // screen inside tmux, or the other way round
        {"tmux-256color", screen, true, true, "bce ech SU/SD"},
        {"screen-bce", screenBce, false, true, "bce SU/SD"},
        {"xterm-256color", xterm, false, true, "SU/SD"},  // TERM set by hand inside GNU screen
        {"foot", none, false, false, "bce ech SU/SD"},
        {"screen-unknown", none, false, true, "SU/SD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.tmux ? " TMUX" : "") + (c.screen ? " STY" : ""));
        // With both multiplexer flags set the TERM name decides: "screen" goes without bce and
        // ech, "tmux-256color" gets both.
        EXPECT_EQ(describe(console::capabilitiesFor(c.term, c.entry, c.tmux, c.screen)), c.expected);
    }
}

}  // namespace
