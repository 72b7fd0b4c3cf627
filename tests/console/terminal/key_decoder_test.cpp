// The key decoder: what each terminal sends for each key, and the DOS key bytes it must give.
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::KeyDecoder;
using console::KeyDialect;
using console::Millis;

// The loop tests whether a key is there, not its value, so the 0 that leads an extended key is
// collected like any other byte and does not end the loop.
std::string drain(KeyDecoder& decoder) {
    std::string keys;
    while (auto key = decoder.takeKey()) keys += static_cast<char>(*key);
    return keys;
}

// Feeds the bytes at time 0, then lets the Esc delay run out.
std::string decode(std::string_view bytes, KeyDialect dialect = KeyDialect::Xterm) {
    // The delay is 25 and expire is called at 1000, far past it, so whatever is still pending gets
    // settled. That is how a bare Esc O comes out as Alt+O, 0 and 24, instead of waiting for the
    // rest of an SS3 sequence.
    KeyDecoder decoder(dialect, 25);
    decoder.feed(bytes, 0);
    decoder.expire(1000);
    return drain(decoder);
}

// Builds the two bytes of an extended key. The 0 is made by count because a string built from the
// literal "\0" would be empty. Codes above 127, such as 133 for F11, still come out as the one
// byte the decoder gives.
std::string ext(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// The expected keys are a std::string because they may hold zero bytes, and a comparison by C
// string would stop at the first one.
struct Case {
    const char* name;
    std::string bytes;
    std::string keys;
};

// In the xterm forms the number after the semicolon is the modifier: 2 is Shift, 3 is Alt and 5 is
// Ctrl, so ESC [ 1;5D is Left with Ctrl and gives 0, 115. Sequences without a DOS key must vanish
// whole, since a leftover byte would reach the program as typed text.
TEST(KeyDecoder, TerminalSequencesGiveDosKeys) {
    // Some literals below are split, as in "\x1b" "a", because a hex escape takes in every hex
    // digit that follows it, and "\x1ba" would be read as one oversized character.
    const std::vector<Case> cases = {
        // xterm, normal and application cursor mode
        {"xterm Up", "\x1b[A", ext(72)},
        {"xterm Down", "\x1b[B", ext(80)},
        {"xterm Right", "\x1b[C", ext(77)},
        {"xterm Left", "\x1b[D", ext(75)},
        {"xterm app Up", "\x1bOA", ext(72)},
        {"xterm app Left", "\x1bOD", ext(75)},
        {"xterm Home", "\x1b[H", ext(71)},
        {"xterm End", "\x1b[F", ext(79)},
        {"xterm app Home", "\x1bOH", ext(71)},
        {"xterm app End", "\x1bOF", ext(79)},
        {"xterm Ins", "\x1b[2~", ext(82)},
        {"xterm Del", "\x1b[3~", ext(83)},
        {"xterm PgUp", "\x1b[5~", ext(73)},
        {"xterm PgDn", "\x1b[6~", ext(81)},
        {"xterm F1", "\x1bOP", ext(59)},
        {"xterm F4", "\x1bOS", ext(62)},
        {"xterm F5", "\x1b[15~", ext(63)},
        {"xterm F6", "\x1b[17~", ext(64)},
        {"xterm F10", "\x1b[21~", ext(68)},
        {"xterm F11", "\x1b[23~", ext(133)},
        {"xterm F12", "\x1b[24~", ext(134)},
        {"xterm Shift+F1", "\x1b[1;2P", ext(84)},
        {"xterm Ctrl+F1", "\x1b[1;5P", ext(94)},
        {"xterm Alt+F1", "\x1b[1;3P", ext(104)},
        {"xterm Shift+F5", "\x1b[15;2~", ext(88)},
        {"xterm Ctrl+F10", "\x1b[21;5~", ext(103)},
        {"xterm Alt+F10", "\x1b[21;3~", ext(113)},
        {"xterm Shift+F11", "\x1b[23;2~", ext(135)},
        {"xterm Ctrl+F12", "\x1b[24;5~", ext(138)},
        {"xterm Alt+F12", "\x1b[24;3~", ext(140)},
        {"xterm Ctrl+Left", "\x1b[1;5D", ext(115)},
        {"xterm Ctrl+Right", "\x1b[1;5C", ext(116)},
        {"xterm Ctrl+Home", "\x1b[1;5H", ext(119)},
        {"xterm Ctrl+End", "\x1b[1;5F", ext(117)},
        {"xterm Ctrl+PgUp", "\x1b[5;5~", ext(132)},
        {"xterm Ctrl+PgDn", "\x1b[6;5~", ext(118)},
        {"xterm Shift+Up is Up", "\x1b[1;2A", ext(72)},
        {"xterm Alt+Up", "\x1b[1;3A", ext(152)},
        {"xterm Shift+Tab", "\x1b[Z", ext(15)},
        {"old xterm Ctrl+Right", "\x1bO5C", ext(116)},
        {"old xterm Shift+F1", "\x1bO2P", ext(84)},
        // VT220 and rxvt
        {"vt220 Find is Home", "\x1b[1~", ext(71)},
        {"vt220 Select is End", "\x1b[4~", ext(79)},
        {"rxvt F1", "\x1b[11~", ext(59)},
        {"rxvt F5", "\x1b[15~", ext(63)},
        {"rxvt Home", "\x1b[7~", ext(71)},
        {"rxvt End", "\x1b[8~", ext(79)},
        {"rxvt Ctrl+Home", "\x1b[7^", ext(119)},
        {"rxvt Ctrl+F1", "\x1b[11^", ext(94)},
        {"rxvt Shift+Up", "\x1b[a", ext(72)},
        {"rxvt Ctrl+Left", "\x1bOd", ext(115)},
        {"rxvt Ctrl+Right", "\x1bOc", ext(116)},
        {"rxvt Alt+Up", "\x1b\x1b[A", ext(152)},
        // Linux console and PuTTY's Linux mode
        {"linux F1", "\x1b[[A", ext(59)},
        {"linux F5", "\x1b[[E", ext(63)},
        {"linux Home", "\x1b[1~", ext(71)},
        {"linux End", "\x1b[4~", ext(79)},
        // tmux and screen
        {"tmux Home", "\x1b[1~", ext(71)},
        {"tmux End", "\x1b[4~", ext(79)},
        {"tmux F1", "\x1bOP", ext(59)},
        {"tmux Ctrl+Left", "\x1b[1;5D", ext(115)},
        {"screen F12", "\x1b[24~", ext(134)},
        // plain bytes
        {"Enter CR", "\r", "\r"},
        {"Enter LF", "\n", "\r"},
        {"keypad Enter", "\x1bOM", "\r"},
        {"Backspace DEL", "\x7f", "\b"},
        {"Backspace BS", "\b", "\b"},
        {"Tab", "\t", "\t"},
        {"Ctrl+A", "\x01", "\x01"},
        {"Ctrl+C", "\x03", "\x03"},
        {"Ctrl+Z", "\x1a", "\x1a"},
        {"letters", "aZ;", "aZ;"},
        {"Alt+x", "\x1bx", ext(45)},
        {"Alt+X", "\x1bX", ext(45)},
        {"Alt+a", "\x1b" "a", ext(30)},
        {"Alt+1", "\x1b" "1", ext(120)},
        {"Alt+Enter", "\x1b\r", ext(28)},
        {"Alt+O alone", "\x1bO", ext(24)},
        {"Alt+[ alone", "\x1b[", ext(26)},
        {"Alt+P alone", "\x1bP", ext(25)},
        // UTF-8 letters as code page 437, others nothing
        {"a umlaut", "\xc3\xa4", "\x84"},
        {"a ring", "\xc3\xa5", "\x86"},
        {"o umlaut", "\xc3\xb6", "\x94"},
        {"A umlaut", "\xc3\x84", "\x8e"},
        {"A ring", "\xc3\x85", "\x8f"},
        {"O umlaut", "\xc3\x96", "\x99"},
        {"euro sign has none", "\xe2\x82\xac", ""},
        {"smiley is no Ctrl+A", "\xe2\x98\xba", ""},
        {"emoji has none", "\xf0\x9f\x98\x80", ""},
        {"broken UTF-8 then a letter", "\xc3q", "q"},
        // complete sequences nobody knows, answers to queries among them: nothing
        {"cursor position answer", "\x1b[?12;40R", ""},
        {"device attributes answer", "\x1b[?64;1;2;6;22c", ""},
        {"secondary attributes answer", "\x1b[>41;379;0c", ""},
        {"mode report", "\x1b[?2026;2$y", ""},
        {"focus in", "\x1b[I", ""},
        {"keypad 5", "\x1b[E", ""},
        {"kitty key", "\x1b[97;5u", ""},
        {"sub-parameters", "\x1b[38:2:1:2:3m", ""},
        {"OSC colour answer with BEL", "\x1b]11;rgb:0000/0000/0000\x07", ""},
        {"OSC answer with ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", ""},
        {"DCS answer", "\x1bP1$r0m\x1b\\", ""},
        {"APC", "\x1b_Gi=1;OK\x1b\\", ""},
        {"unknown SS3", "\x1bO;", ""},
        {"unknown then a key", "\x1b[?1;2c\x1b[A", ext(72)},
        {"an answer never ends in letters", "\x1b]11;rgb:0000/0000/0000\x07q", "q"},
        // several keys in one read
        {"keys in one read", "\x1b[A\x1b[Bx\r", ext(72) + ext(80) + "x\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh decoder inside decode, so an unfinished sequence in one row
        // cannot disturb the next.
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

// The same bytes mean different keys on different terminals: ESC [ 23~ is F11 (133) in the Xterm
// dialect and Shift+F1 (84) in ShiftedF11. The rows ending in $ carry Shift in that last
// character, so there 23 is F11 again and the result is Shift+F11, 135.
TEST(KeyDecoder, TermDecidesWhatCsi23MeansFrom23To34) {
    const std::vector<Case> shifted = {
        {"Shift+F1", "\x1b[23~", ext(84)},  {"Shift+F2", "\x1b[24~", ext(85)},
        {"Shift+F3", "\x1b[25~", ext(86)},  {"Shift+F4", "\x1b[26~", ext(87)},
        {"Shift+F5", "\x1b[28~", ext(88)},  {"Shift+F6", "\x1b[29~", ext(89)},
        {"Shift+F7", "\x1b[31~", ext(90)},  {"Shift+F10", "\x1b[34~", ext(93)},
        {"rxvt Shift+F11", "\x1b[23$", ext(135)}, {"rxvt Shift+F12", "\x1b[24$", ext(136)},
        {"rxvt Shift+F5", "\x1b[15$", ext(88)},
    };
    for (const Case& c : shifted) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes, KeyDialect::ShiftedF11), c.keys);
    }
    EXPECT_EQ(decode("\x1b[23~", KeyDialect::Xterm), ext(133));
    // Number 25 is Shift+F3 in both dialects; of the numbers tested, the dialect changes just 23
    // and 24.
    EXPECT_EQ(decode("\x1b[25~", KeyDialect::Xterm), ext(86));

    // The dialect is picked from TERM alone. The longer name "rxvt-unicode-256color" has to be
    // recognised as well, and the multiplexers count as Xterm.
    EXPECT_EQ(console::keyDialectForTerm("linux"), KeyDialect::ShiftedF11);
    EXPECT_EQ(console::keyDialectForTerm("rxvt-unicode-256color"), KeyDialect::ShiftedF11);
    EXPECT_EQ(console::keyDialectForTerm("putty"), KeyDialect::ShiftedF11);
    EXPECT_EQ(console::keyDialectForTerm("xterm-256color"), KeyDialect::Xterm);
    EXPECT_EQ(console::keyDialectForTerm("tmux-256color"), KeyDialect::Xterm);
    EXPECT_EQ(console::keyDialectForTerm("screen"), KeyDialect::Xterm);
}

TEST(KeyDecoder, LoneEscWaitsForItsDelay) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    decoder.feed(0x1b, 1000);
    ASSERT_TRUE(decoder.deadline());
    // The deadline is the arrival time plus the delay: 1000 + 25 = 1025.
    EXPECT_EQ(*decoder.deadline(), 1025);
    // One tick early gives nothing, while the deadline itself already counts as run out. Once the
    // Esc is handed over, no deadline may remain, or a caller sleeping until it would wake for
    // nothing.
    decoder.expire(1024);
    EXPECT_FALSE(decoder.hasKey());
    decoder.expire(1025);
    EXPECT_EQ(drain(decoder), "\x1b");
    EXPECT_FALSE(decoder.deadline());
}

TEST(KeyDecoder, EscDelayIsTheGivenOne) {
    // The delay runs from the latest byte, not from the Esc: the 'A' at 180 is beyond 100 from the
    // start but within 100 of the '[' at 90, so the three bytes are still one key.
    KeyDecoder decoder(KeyDialect::Xterm, 100);
    decoder.feed(0x1b, 0);
    decoder.feed('[', 90);
    decoder.feed('A', 180);
    EXPECT_EQ(drain(decoder), ext(72));
}

TEST(KeyDecoder, SplitSequenceInsideTheWindowIsOneKey) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    decoder.feed("\x1b[1", 0);
    // This piece moves the deadline from 25 to 45, so expire at 30 must leave the sequence alone
    // and the "D" at 40 still completes Ctrl+Left.
    decoder.feed(";5", 20);
    decoder.expire(30);
    EXPECT_FALSE(decoder.hasKey());
    decoder.feed("D", 40);
    EXPECT_EQ(drain(decoder), ext(115));
}

// No call to expire is made here: feed has to compare the new byte's time with the deadline and
// settle the old input first. Otherwise Esc at 0 and x at 30 would merge into Alt+x.
TEST(KeyDecoder, EscThenLateBytesAreEscAndThoseKeys) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    decoder.feed(0x1b, 0);
    decoder.feed('x', 30);
    EXPECT_EQ(drain(decoder), "\x1bx");
    decoder.feed("\x1b[", 100);
    // The pending Esc [ has timed out by 200, so it is given as Alt+[ (0, 26) and the 'A' is a
    // letter of its own, not the end of an Up key.
    decoder.feed('A', 200);
    EXPECT_EQ(drain(decoder), ext(26) + "A");
}

TEST(KeyDecoder, EscAndALetterAtOnceIsAlt) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    decoder.feed(0x1b, 0);
    decoder.feed('x', 5);
    // The key is ready as soon as the letter arrives, without waiting for the delay to run out.
    EXPECT_EQ(drain(decoder), ext(45));
}

TEST(KeyDecoder, EscBeforeAControlByteKeepsThatKeyWhole) {
    // Esc NUL must not leave a lone 0 that would turn the next key into a scan code.
    EXPECT_EQ(decode(std::string("\x1b\0P", 3)), ext(3) + "P");
    EXPECT_EQ(decode("\x1b\r"), ext(28)) << "Alt+Enter";
    EXPECT_EQ(decode("\x1b\n"), ext(28)) << "Alt+Enter, sent with LF";
}

// Esc Esc may also begin a longer sequence, as in rxvt's Alt+Up, so the decoder holds it back.
// When nothing more comes, each Esc is given as a key and none is lost or turned into an Alt pair.
TEST(KeyDecoder, TwoEscsInARowAreTwoEscs) {
    EXPECT_EQ(decode("\x1b\x1b"), "\x1b\x1b");
    EXPECT_EQ(decode("\x1b\x1b\x1b"), "\x1b\x1b\x1b");
}

// A bare Esc [ that times out is Alt+[, but once parameters have followed it can no longer be a
// keystroke, so it is dropped and the later q is decoded from a clean start.
TEST(KeyDecoder, UnfinishedSequenceIsDroppedWhenItsTimeRunsOut) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    decoder.feed("\x1b[12;", 0);
    decoder.expire(100);
    EXPECT_FALSE(decoder.hasKey());
    decoder.feed('q', 101);
    EXPECT_EQ(drain(decoder), "q");
}

TEST(KeyDecoder, EndlessSequenceIsSwallowedWithinBounds) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    decoder.feed("\x1b]", 0);
    // All the digits share time 1, so the delay cannot end the sequence; it has to be swallowed
    // until the BEL. The overlong CSI after it must likewise give no key and still end at its "~",
    // so that z is read as a letter.
    for (int i = 0; i < 100000; ++i) decoder.feed('7', 1);
    decoder.feed(0x07, 1);
    decoder.feed("\x1b[" + std::string(5000, '1') + "~", 2);
    decoder.feed('z', 3);
    EXPECT_EQ(drain(decoder), "z");
}

TEST(KeyDecoder, UtfEightSplitAcrossReadsIsOneLetter) {
    KeyDecoder decoder(KeyDialect::Xterm, 25);
    // The first half of a letter is kept between calls; 0xc3 0xa4 is a umlaut, byte 0x84 in code
    // page 437.
    decoder.feed(0xc3, 0);
    decoder.feed(0xa4, 10);
    EXPECT_EQ(drain(decoder), "\x84");
}

}  // namespace
