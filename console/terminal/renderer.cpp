// The renderer: code page 437 glyphs (or ASCII look-alikes), DOS colours as SGR, and the
// cheapest cursor moves and erases that bring the terminal up to date.
#include "renderer.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "console/code_page.h"
#include "cursor_moves.h"

namespace console {

namespace {

// Turns a wanted grid into terminal bytes by comparing it with a stored model of what the terminal
// shows. An update reduces blanks to one form, then either clears the screen when the model is
// unknown or tries to move scrolled rows, and after that writes the remaining differences row by
// row and settles the cursor. The steps append bytes and change the model (cells, cursor, pen)
// together, so a change to one needs the matching change to the other. The model is plain copyable
// state, which lets a scroll be tried on a copy and its bytes counted.
constexpr std::string_view csi = "\x1b[";
// Both values lie outside 0 to 15, so they never match a DOS colour. Unknown forces a reset before
// the next colour is set; default means the terminal's own colours are known to be in force.
constexpr int unknownColour = -1;
constexpr int defaultColour = -2;

// What each byte looks like where the terminal cannot show Unicode.
constexpr std::string_view asciiLow = " oo****.#o#oodd*><|!PS-|^v><L-^v";
// Indexed by byte - 0x80, so the eight rows of sixteen must stay complete: 0xC4, the horizontal
// line, is entry 68, the '-' in the fifth row.
constexpr std::string_view asciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2* ";

// DOS keeps blue in bit 0 and red in bit 2, ANSI the other way round, so 1 becomes 4 and 4 becomes
// 1.
constexpr std::array<int, 8> ansiOfDos = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<std::uint32_t, 16> vgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

int digitCount(int number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

// The first parameter gets no semicolon, because an empty parameter counts as 0 and would reset
// the attributes.
void appendParameter(std::string& params, std::string_view text) {
    if (!params.empty()) params += ';';
    params += text;
}

// Takes a DOS colour from 0 to 15, never the negative pen values. With sixteen colours, foreground
// 9 gives 90 + 4 = 94, while background 1 gives 40 + 4 = 44.
void appendColour(std::string& params, int dosColour, bool background, ColourMode colours) {
    std::string text;
    if (colours == ColourMode::TrueColour) {
        std::uint32_t rgb = vgaPalette[static_cast<std::size_t>(dosColour)];
        text = background ? "48;2;" : "38;2;";
        appendNumber(text, static_cast<int>(rgb >> 16));
        text += ';';
        appendNumber(text, static_cast<int>((rgb >> 8) & 0xFF));
        text += ';';
        appendNumber(text, static_cast<int>(rgb & 0xFF));
    } else {
        int ansi = ansiOfDos[static_cast<std::size_t>(dosColour & 7)];
        int base = background ? 40 : dosColour >= 8 ? 90 : 30;
        appendNumber(text, base + ansi);
    }
    appendParameter(params, text);
}

// These three bytes have empty glyphs in code page 437, so neither foreground nor blink can be
// seen on them.
bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

// Cells that look the same compare equal: a blank shows only its background.
Cell visible(Cell cell) {
    // The mask keeps only the background bits: blanks with attributes 0x1E and 0x17 both become a
    // space with 0x10. Code that sees the reduced grid can therefore test for ' ' alone.
    if (isBlank(cell.ch)) return Cell{' ', static_cast<std::uint8_t>(cell.attr & 0x70)};
    return cell;
}

// Never equal to a visible cell: what an unknown screen holds.
constexpr Cell unknownCell{0, 0xFF};

// Bands of moved rows tried for one frame, and candidates weighed for each.
constexpr int maxBands = 3;
// Each candidate costs a trial drawing of the whole frame, so a frame takes at most nine trials
// with a scroll and one without.
constexpr std::size_t candidatesPerBand = 3;

// Lower-cases ASCII by hand, so the result does not depend on the C locale.
bool containsUtf8(const char* value) {
    if (value == nullptr) return false;
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// A variable that is set but empty counts as unset, so the next one in the order is consulted.
bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

RenderOptions renderOptionsFor(const char* lcAll, const char* lcCtype, const char* lang, const char* colorTerm,
                               const char* colourSetting) {
    RenderOptions options;
    // Only the first variable that is set decides: LC_ALL=C beside a UTF-8 LANG gives ASCII.
    const char* locale = isSet(lcAll) ? lcAll : isSet(lcCtype) ? lcCtype : lang;
    options.utf8 = containsUtf8(locale);
    std::string_view term = colorTerm != nullptr ? colorTerm : "";
    std::string_view setting = colourSetting != nullptr ? colourSetting : "";
    bool deep = term == "truecolor" || term == "24bit";
    if (setting == "16") deep = false;
    // This forces 24-bit colour even where COLORTERM does not announce it; values other than "16"
    // and "vga" leave the detected mode alone.
    if (setting == "vga") deep = true;
    options.colours = deep ? ColourMode::TrueColour : ColourMode::Sixteen;
    return options;
}

// Control bytes and 0x7F have glyphs in code page 437 but would act as controls if sent raw, so
// the ASCII branch replaces them. In UTF-8 a glyph may take several bytes yet fills one column, so
// byte counts are not column counts.
void appendGlyph(std::string& out, std::uint8_t byte, bool utf8) {
    if (utf8) {
        appendUtf8(out, displayGlyph(byte));
    } else if (byte < 0x20) {
        out += asciiLow[byte];
    } else if (byte == 0x7F) {
        out += '^';
    } else if (byte >= 0x80) {
        out += asciiHigh[byte - 0x80];
    } else {
        out += static_cast<char>(byte);
    }
}

std::string sgrParameters(std::uint8_t attr, ColourMode colours) {
    // The leading 0 makes the result independent of earlier attributes. In the sixteen-colour
    // mode, foreground 14 on background 1 without blink gives "0;93;44".
    std::string params = "0";
    appendColour(params, foregroundOf(attr), false, colours);
    appendColour(params, backgroundOf(attr), true, colours);
    if (blinks(attr)) appendParameter(params, "5");
    return params;
}

std::string normalScreenRow(const ScreenGrid& grid, int y, const RenderOptions& options) {
    // Ends at 0 for a row of black blanks, which then produces only the final reset.
    int last = screenWidth;
    while (last >= 1 && isBlank(grid.at(last, y).ch) && backgroundOf(grid.at(last, y).attr) == 0) --last;
    std::string out;
    // The row is assumed to start in the terminal's default colours; the reset at the end of each
    // row provides that for the next.
    std::string current = "0";
    for (int x = 1; x <= last; ++x) {
        Cell cell = grid.at(x, y);
        // Each set of parameters starts from a reset, so a colour or blink of the previous cell
        // that is not named again falls away.
        std::string params = "0";
        if (!isBlank(cell.ch) && foregroundOf(cell.attr) != 7)
            appendColour(params, foregroundOf(cell.attr), false, options.colours);
        if (backgroundOf(cell.attr) != 0) appendColour(params, backgroundOf(cell.attr), true, options.colours);
        if (!isBlank(cell.ch) && blinks(cell.attr)) appendParameter(params, "5");
        if (params != current) {
            out += csi;
            out += params;
            out += 'm';
            current = params;
        }
        appendGlyph(out, cell.ch, options.utf8);
    }
    out += "\x1b[0m";
    return out;
}

Renderer::Renderer(RenderOptions options, TerminalCapabilities capabilities) : opts(options), caps(capabilities) {
    invalidate();
}

void Renderer::invalidate() {
    known = false;
    // The filler differs from every reduced cell, so the next update draws even the blanks.
    shown.fill(unknownCell);
    cursorX = 0;
    cursorY = 0;
    cursorVisible = -1;
    pen = Pen{};
}

void Renderer::setTerminalWidth(int columns) { terminalWidth = columns; }

std::string Renderer::update(const ScreenGrid& grid, CursorState cursor) {
    ScreenGrid wanted;
    // The grid is reduced before any comparison; shown must hold the same form, or equal-looking
    // blanks would be sent again.
    for (std::size_t i = 0; i < wanted.cells.size(); ++i) wanted.cells[i] = visible(grid.cells[i]);
    std::string body;
    if (!known) {
        // Start from a blank screen in the terminal's colours, so that nothing outside the
        // 80 x 25 grid is left over from before.
        body += "\x1b[0m\x1b[H\x1b[2J";
        known = true;
        // The reset and the clear leave a known state: default colours and the cursor at the top
        // left. The cells stay marked unknown, so all of them are drawn below.
        pen = Pen{defaultColour, defaultColour, false};
        cursorX = 1;
        cursorY = 1;
    } else {
        moveScrolledRows(body, wanted);
    }
    drawDifferences(body, wanted);
    // A hidden cursor is not moved, since its place cannot be seen; it stays where drawing left
    // it.
    if (cursor.visible) {
        moveTo(body, cursor.x, cursor.y);
        if (cursorVisible != 1) body += "\x1b[?25h";
        cursorVisible = 1;
    } else if (cursorVisible != 0) {
        body += "\x1b[?25l";
        cursorVisible = 0;
    }
    if (body.empty()) return body;
    // The marks ask a terminal that knows synchronized updates to show the frame in one piece.
    return "\x1b[?2026h" + body + "\x1b[?2026l";
}

// Each band is weighed by drawing the whole frame after it on a copy, against drawing the
// frame without it; the cheapest wins. After a band, what the frame costs without another is
// what the winning trial drew after its scroll.
void Renderer::moveScrolledRows(std::string& out, const ScreenGrid& wanted) {
    std::optional<std::size_t> withoutBand;
    for (int pass = 0; pass < maxBands; ++pass) {
        std::vector<ScrollBand> bands = findScrollBands(wanted, shown, fillsScrolledRows(), candidatesPerBand);
        if (bands.empty()) return;
        std::string trialBytes;
        if (!withoutBand) {
            // The copy takes the changes to cells, cursor and pen, so a trial leaves the real
            // model untouched.
            Renderer trial = *this;
            trial.drawDifferences(trialBytes, wanted);
            withoutBand = trialBytes.size();
        }
        // A separate copy, because withoutBand is overwritten for the next pass while this pass
        // still compares whole totals. If a trial scrolls in 30 bytes and draws in 200, cheapest
        // becomes 230 and withoutBand 200.
        std::size_t cheapest = *withoutBand;
        const ScrollBand* chosen = nullptr;
        for (const ScrollBand& band : bands) {
            trialBytes.clear();
            Renderer trial = *this;
            trial.scroll(trialBytes, band, wanted);
            std::size_t scrollBytes = trialBytes.size();
            trial.drawDifferences(trialBytes, wanted);
            // A tie keeps the earlier choice, so a scroll that saves nothing is not made.
            if (trialBytes.size() < cheapest) {
                cheapest = trialBytes.size();
                chosen = &band;
                withoutBand = trialBytes.size() - scrollBytes;
            }
        }
        if (chosen == nullptr) return;
        // The real scroll also moves the rows in shown, so the next pass looks for bands in the
        // screen as it now stands.
        scroll(out, *chosen, wanted);
    }
}

// DECSTBM sets the region and homes the cursor; LF at its bottom and RI at its top, or SU and
// SD anywhere, move its rows; CSI r resets it, homing the cursor again. Where the terminal
// fills the rows scrolled in with the current background, and the grid spans its width, the
// commonest background of the incoming blanks is chosen first; elsewhere their cells are
// unknown and get written, and on a wider terminal the default background keeps the columns
// past the grid uncoloured.
void Renderer::scroll(std::string& out, const ScrollBand& band, const ScreenGrid& wanted) {
    const int count = std::abs(band.shift);
    const bool up = band.shift > 0;
    // With rows 3 to 20 and a shift of 2, rows 19 and 20 come in; with a shift of -2, rows 3 and 4
    // do.
    const int firstIn = up ? band.bottom - count + 1 : band.top;
    Cell incoming = unknownCell;
    if (fillsScrolledRows()) {
        std::array<int, 8> blanks{};
        for (int y = firstIn; y < firstIn + count; ++y)
            for (int x = 1; x <= screenWidth; ++x)
                if (wanted.at(x, y).ch == ' ') ++blanks[static_cast<std::size_t>(backgroundOf(wanted.at(x, y).attr))];
        // Starting from the pen's background lets it win ties, which saves a colour change.
        int fill = pen.background >= 0 ? pen.background : 0;
        for (int b = 0; b < 8; ++b)
            if (blanks[static_cast<std::size_t>(b)] > blanks[static_cast<std::size_t>(fill)]) fill = b;
        setBackground(out, fill);
        // Foreground 0 matches the form visible gives a blank, so incoming blanks of this
        // background need no writing.
        incoming = Cell{' ', makeAttr(0, fill)};
    } else if (caps.backgroundErase && pen.background != defaultColour) {
        out += "\x1b[49m";
        pen.background = defaultColour;
    }
    out += csi;
    appendNumber(out, band.top);
    out += ';';
    appendNumber(out, band.bottom);
    out += 'r';
    std::string counted;
    if (caps.scrollByCount) {
        counted = csi;
        if (count != 1) appendNumber(counted, count);
        counted += up ? 'S' : 'T';
    }
    // Setting the region has homed the cursor, so the move is reckoned from 1, 1 and not from
    // cursorX and cursorY.
    std::string stepped = bestMove(1, 1, 1, up ? band.bottom : band.top);
    for (int n = 0; n < count; ++n) stepped += up ? "\n" : "\x1bM";
    // The shorter form wins: a shift of 5 takes 4 bytes as a counted scroll but at least 5 as line
    // feeds.
    out += !counted.empty() && counted.size() < stepped.size() ? counted : stepped;
    out += "\x1b[r";
    cursorX = 1;
    cursorY = 1;
    // The copying runs in the direction of the shift's source, upwards from the top and downwards
    // from the bottom, so no row is overwritten before it has been read.
    if (up) {
        for (int y = band.top; y <= band.bottom - count; ++y)
            for (int x = 1; x <= screenWidth; ++x) shown.at(x, y) = shown.at(x, y + count);
    } else {
        for (int y = band.bottom; y >= band.top + count; --y)
            for (int x = 1; x <= screenWidth; ++x) shown.at(x, y) = shown.at(x, y - count);
    }
    for (int y = firstIn; y < firstIn + count; ++y)
        for (int x = 1; x <= screenWidth; ++x) shown.at(x, y) = incoming;
}

void Renderer::drawDifferences(std::string& out, const ScreenGrid& wanted) {
    for (int y = 1; y <= screenHeight; ++y) drawRow(out, wanted, y);
}

std::string Renderer::smallWindowNotice() {
    static constexpr auto firstLine = cp437("Ikkuna on liian pieni.");
    static constexpr auto secondLine = cp437("Tarvitaan 80 x 25 merkkiä.");
    // The notice is written past the model, so the model is dropped first and the next update
    // clears the notice away.
    invalidate();
    std::string out = "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
    for (char c : firstLine.view()) appendGlyph(out, static_cast<std::uint8_t>(c), opts.utf8);
    out += "\x1b[2;1H";
    for (char c : secondLine.view()) appendGlyph(out, static_cast<std::uint8_t>(c), opts.utf8);
    out += "\x1b[?2026l";
    return out;
}

void Renderer::drawRow(std::string& out, const ScreenGrid& wanted, int y) {
    auto target = [&](int x) { return wanted.at(x, y); };
    auto changed = [&](int x) { return target(x) != shown.at(x, y); };
    auto nextChange = [&](int from) {
        while (from <= screenWidth && !changed(from)) ++from;
        return from;
    };
    // From here x is always the next cell that differs from shown. Cells are recorded as they are
    // written, so later searches skip them.
    int x = nextChange(1);
    while (x <= screenWidth) {
        if (cursorX != x || cursorY != y) {
            // Rewriting a short stretch of unchanged cells can be cheaper than a jump.
            bool rewrite = cursorY == y && cursorX > 0 && cursorX < x;
            int cost = 0;
            // The cells between the cursor and x already match the target. They can be rewritten
            // only if the current pen suits each of them, as a colour change would cost more; a
            // blank needs only the background to fit.
            for (int g = cursorX; rewrite && g < x; ++g) {
                Cell cell = target(g);
                bool penFits = isBlank(cell.ch) ? backgroundOf(cell.attr) == pen.background
                                                : foregroundOf(cell.attr) == pen.foreground &&
                                                      backgroundOf(cell.attr) == pen.background &&
                                                      blinks(cell.attr) == pen.blink;
                std::string glyph;
                appendGlyph(glyph, cell.ch, opts.utf8);
                cost += static_cast<int>(glyph.size());
                rewrite = penFits;
            }
            if (rewrite && cost < moveCost(x, y)) {
                for (int g = cursorX; g < x; ++g) appendGlyph(out, target(g).ch, opts.utf8);
                cursorX = x;
            } else {
                moveTo(out, x, y);
            }
        }
        Cell cell = target(x);
        if (isBlank(cell.ch)) {
            int background = backgroundOf(cell.attr);
            int runEnd = x;
            while (runEnd < screenWidth && target(runEnd + 1) == cell) ++runEnd;
            // The run may end in cells that are already right, and those are left out: in a run
            // from 10 to 40 with changes at 10 and 25 only, count is 16.
            int lastChanged = x;
            for (int r = x; r <= runEnd; ++r)
                if (changed(r)) lastChanged = r;
            int count = lastChanged - x + 1;
            // Erasing leaves the right colour only where the terminal erases in the background.
            bool toLineEnd = runEnd == screenWidth && terminalWidth == screenWidth;
            bool canErase = caps.backgroundErase && (toLineEnd || caps.eraseCharacters);
            // CSI K takes 3 bytes, CSI n X takes 3 and the digits of n.
            int eraseCost = toLineEnd ? 3 : 3 + digitCount(count);
            bool more = nextChange(runEnd + 1) <= screenWidth;
            setBackground(out, background);
            // Erasing leaves the cursor at x, so 3 bytes are added for a move when more follows in
            // the row. Erasing 5 cells with X then costs 4 + 3 = 7 and spaces win; with nothing to
            // follow it costs 4 and the erase wins.
            if (canErase && eraseCost + (more ? 3 : 0) < count) {
                out += csi;
                if (toLineEnd) {
                    out += 'K';
                    // The erase reaches the last column, so the whole run is recorded and the row
                    // is done.
                    lastChanged = screenWidth;
                } else {
                    appendNumber(out, count);
                    out += 'X';
                }
                for (int r = x; r <= lastChanged; ++r) shown.at(r, y) = cell;
            } else {
                out.append(static_cast<std::size_t>(count), ' ');
                for (int r = x; r <= lastChanged; ++r) shown.at(r, y) = cell;
                // Only written spaces advance the cursor; after an erase cursorX must keep its
                // value.
                cursorX = lastChanged + 1;
            }
            x = lastChanged + 1;
        } else {
            setPen(out, foregroundOf(cell.attr), backgroundOf(cell.attr), blinks(cell.attr));
            appendGlyph(out, cell.ch, opts.utf8);
            shown.at(x, y) = cell;
            ++x;
            cursorX = x;
        }
        // Past the last column the cursor is where the terminal's width puts it.
        if (cursorX > screenWidth) cursorX = 0;
        x = nextChange(x);
    }
}

// Sends only what differs: from 7 on 1 to 15 on 1 with sixteen colours it is just "97".
void Renderer::setPen(std::string& out, int foreground, int background, bool blink) {
    if (pen.foreground == foreground && pen.background == background && pen.blink == blink) return;
    std::string params;
    if (pen.foreground == unknownColour || pen.background == unknownColour) {
        params = "0";
        pen.blink = false;
        // After the reset both colours are marked unknown, so the comparisons below send both;
        // blink is known to be off.
        pen.foreground = pen.background = unknownColour;
    }
    if (pen.blink != blink) appendParameter(params, blink ? "5" : "25");
    if (pen.foreground != foreground) appendColour(params, foreground, false, opts.colours);
    if (pen.background != background) appendColour(params, background, true, opts.colours);
    out += csi;
    out += params;
    out += 'm';
    pen = Pen{foreground, background, blink};
}

// Used for blanks and scrolled-in rows, where foreground and blink do not show, so both are left
// as they are.
void Renderer::setBackground(std::string& out, int background) {
    if (pen.background == background) return;
    if (pen.foreground == unknownColour || pen.background == unknownColour) {
        // The reset leaves the default foreground in the pen, so the next visible glyph makes
        // setPen send its own.
        out += "\x1b[0;";
        pen = Pen{defaultColour, defaultColour, false};
    } else {
        out += csi;
    }
    std::string params;
    appendColour(params, background, true, opts.colours);
    out += params;
    out += 'm';
    pen.background = background;
}

// Measures the same sequence that moveTo would send, so the comparison in drawRow is exact.
int Renderer::moveCost(int x, int y) const {
    return static_cast<int>(bestMove(cursorX, cursorY, x, y).size());
}

void Renderer::moveTo(std::string& out, int x, int y) {
    if (cursorX == x && cursorY == y) return;
    out += bestMove(cursorX, cursorY, x, y);
    cursorX = x;
    cursorY = y;
}

}  // namespace console
