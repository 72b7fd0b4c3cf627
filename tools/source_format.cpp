// Parsing and writing the database source.
#include "source_format.h"

#include <cstdio>

#include "console/code_page.h"

namespace tools {

// formatSource puts this text before the games. Each line has to begin with "#", or parseSource
// would report it as text before the first game when it reads a dump back.
const std::string_view sourceHeader =
    "# Salvari tips database source: \"salvari-data build\" reads it, \"salvari-data dump\"\n"
    "# writes it. UTF-8 text; every character of a name or tip line must exist in code page 437.\n"
    "#\n"
    "# \"= Name\" begins a game: \"=\", one blank, then the name (at most 40 characters). Games\n"
    "# are numbered in the order they stand (at most 500); game N's tips go to peliN.vkt\n"
    "# (cut to ten characters, as the browser names it: peli123.vk).\n"
    "# Every other line up to the next game is one tip line, kept exactly as written, blanks\n"
    "# included (at most 255 characters; the viewer shows 78 of them and the first 400 lines).\n"
    "# The viewer draws tip lines 1 and 2 in red: a title and a separator or subtitle.\n"
    "# Empty lines just before a game (or at the end of the file) only separate games.\n"
    "# A tip line that begins with \"=\" or \"\\\" is written with a \"\\\" in front of it, and a\n"
    "# game's last tip line, when it is empty, as a lone \"\\\". Every game needs a tip line.\n"
    "# Lines that begin with \"#\" are comments, allowed only before the first game.\n";

namespace {

// Pads to at least four digits, so a tab is U+0009, while larger codes use as many as they need.
std::string hexCode(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// The text is a view into the source being parsed, which must stay alive until finishGame has
// converted the line.
struct SourceLine {
    std::string_view text;
    int number;
};

// Gathers one game at a time. startGame closes the game before it and opens the next, addTipLine
// stores raw lines, and finishGame converts them and adds the game to the database. The last game
// has no successor to close it, so finishGame must be called once more at the end. A fault is
// recorded and parsing goes on, so one run can report many.
class Parser {
public:
    Parser(std::string_view fileName, std::vector<Finding>& findings) : file(fileName), found(findings) {}

    void fault(int line, std::string message) { found.push_back({true, place(line), std::move(message)}); }
    void warn(int line, std::string message) { found.push_back({false, place(line), std::move(message)}); }
    std::string place(int line) const { return file + ":" + std::to_string(line); }

    void startGame(std::string_view line, int number, Database& database) {
        // Must come before the fields below are set, because finishGame still reads the name and
        // line of the previous game.
        finishGame(database);
        gameLine = number;
        inGame = true;
        gameName.clear();
        // The game before has just been added, so this is true at the 501st game line. The flag
        // keeps the fault from being repeated and keeps further games out of the database, though
        // their lines are still checked.
        if (database.games.size() == maxGames && !tooMany) {
            fault(number, "more than 500 games");
            tooMany = true;
        }
        if (line.size() < 2 || line[1] != ' ') {
            fault(number, "a game line is \"= \" followed by the name (a tip line that begins with \"=\" is written \"\\=\")");
            // The game stays open without a name, so that its tip lines are still checked and not
            // taken for stray text.
            return;
        }
        std::size_t before = found.size();
        std::string name = lineToCp437(line.substr(2), place(number), found);
        // lineToCp437 adds findings only for faults, so a longer list means that characters are
        // missing from name, and its length would mislead.
        if (found.size() > before) return;
        // Real control characters were refused by lineToCp437. What is left are the signs that
        // code page 437 draws for codes 13, 10 and 26, whose bytes equal CR, LF and Ctrl+Z.
        int bad = forbiddenNameByte(name);
        if (bad >= 0)
            fault(number, "the name holds the character of code " + std::to_string(bad) +
                              " (\u266A, \u25D9 or \u2192), which a name cannot hold");
        if (name.size() > nameCapacity)
            fault(number, "the name is " + std::to_string(name.size()) + " characters long, more than 40");
        gameName = std::move(name);
    }

    // Conversion waits for finishGame, as only the next game line or the end of the text shows
    // whether an empty line is a tip line or a separator.
    void addTipLine(std::string_view line, int number) { pending.push_back({line, number}); }

    // Empty lines at the end of a game separate it from the next one; the rest are its lines.
    void finishGame(Database& database) {
        if (!inGame) return;
        inGame = false;
        while (!pending.empty() && pending.back().text.empty()) pending.pop_back();
        if (pending.empty()) fault(gameLine, "the game has no tip lines (write a lone \"\\\" for one empty line)");
        Game game{std::move(gameName), {}};
        for (const SourceLine& line : pending) {
            std::string_view text = line.text;
            // Takes off one backslash: "\=x" becomes "=x" and "\\x" becomes "\x". A lone "\"
            // becomes an empty line; it outlasts the trimming above because its raw text is not
            // empty.
            if (!text.empty() && text[0] == '\\') text.remove_prefix(1);
            std::size_t before = found.size();
            std::string bytes = lineToCp437(text, place(line.number), found);
            // A line with a fault is left out, so tipLines may be shorter than the source; the
            // fault tells the caller not to use the database.
            if (found.size() > before) continue;
            if (bytes.size() > tipLineCapacity)
                fault(line.number, "the tip line is " + std::to_string(bytes.size()) + " characters long, more than 255");
            else if (bytes.size() > viewerLineWidth)
                warn(line.number, "the tip line is " + std::to_string(bytes.size()) +
                                      " characters long; the viewer shows the first 78");
            game.tipLines.push_back(std::move(bytes));
        }
        if (game.tipLines.size() > viewerLineLimit)
            warn(gameLine, "the game has " + std::to_string(game.tipLines.size()) +
                               " tip lines; the viewer shows the first 400");
        pending.clear();
        if (!tooMany) database.games.push_back(std::move(game));
    }

private:
    std::string file;
    // Refers to the caller's list, which must outlive the parser.
    std::vector<Finding>& found;
    bool inGame = false;
    bool tooMany = false;
    int gameLine = 0;
    std::string gameName;
    std::vector<SourceLine> pending;
};

}  // namespace

// Goes on after a character it refuses, so each one in the line is reported, and returns the rest
// without them. The caller has to compare the size of findings to learn whether the result is
// complete. Columns count characters and not bytes: in "é=" the "=" stands at column 2.
std::string lineToCp437(std::string_view utf8, const std::string& place, std::vector<Finding>& findings) {
    std::string out;
    int column = 1;
    for (std::size_t pos = 0; pos < utf8.size(); ++column) {
        std::string where = place + ":" + std::to_string(column);
        auto decoded = console::decodeUtf8(utf8, pos);
        if (!decoded) {
            findings.push_back({true, where, "invalid UTF-8"});
            // Without a decoded length there is no telling where the next character starts, so the
            // rest of the line is given up.
            return out;
        }
        char32_t c = decoded->value;
        // Copied before pos moves on, for the message about a character outside the code page.
        std::string glyph(utf8.substr(pos, decoded->length));
        pos += decoded->length;
        if (c < 0x20 || c == 0x7F) {
            findings.push_back({true, where, "control character " + hexCode(c) + (c == '\t' ? " (a tab: write blanks)" : "")});
            continue;
        }
        auto byte = console::unicodeToCp437(c);
        if (!byte) {
            findings.push_back({true, where, "\"" + glyph + "\" (" + hexCode(c) + ") is not in code page 437"});
            continue;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

ParsedSource parseSource(std::string_view text, std::string_view fileName) {
    ParsedSource result;
    Parser parser(fileName, result.findings);
    // Skips a UTF-8 byte order mark, which would otherwise hide the "=" or "#" at the start of the
    // first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool started = false;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then the whole rest is the line and the text becomes
        // empty.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // Accepts lines that end in CR LF; the CR would otherwise be reported as a control
        // character in each of them.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Tested before all else, so "=" opens a game anywhere. After the first game a "#" line
        // goes to addTipLine like any other text.
        if (!line.empty() && line[0] == '=') {
            started = true;
            parser.startGame(line, number, result.database);
        } else if (started) {
            parser.addTipLine(line, number);
        } else if (!line.empty() && line[0] != '#') {
            parser.fault(number, "text before the first game (a game begins with \"= \" and its name; comments with \"#\")");
        }
    }
    parser.finishGame(result.database);
    // An empty database would replace a working one without a word.
    if (!started)
        result.findings.push_back({true, std::string(fileName), "the source holds no games (a game begins with \"= \" and its name)"});
    return result;
}

std::string formatSource(const Database& database) {
    std::string out(sourceHeader);
    for (const Game& game : database.games) {
        // The empty line before each game is for the reader; parseSource drops it again, either as
        // a trailing line of the previous game or as a line before the first.
        out += "\n= " + console::cp437ToUtf8(game.name) + "\n";
        for (std::size_t i = 0; i < game.tipLines.size(); ++i) {
            const std::string& line = game.tipLines[i];
            // Only the last empty line needs the mark, since it also shields those above it from
            // being trimmed: the lines "a", "", "" are written as "a", an empty line and "\".
            bool escape = line.empty() ? i + 1 == game.tipLines.size() : line[0] == '=' || line[0] == '\\';
            if (escape) out += '\\';
            out += console::cp437ToUtf8(line);
            out += '\n';
        }
    }
    return out;
}

}  // namespace tools
