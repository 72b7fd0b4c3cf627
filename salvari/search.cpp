// The name search behind the key "e": the prompt box and its input field, the scan of every
// name through salvari.tmp with its progress line, and the picker of the games that matched.
#include <algorithm>
#include <string>

#include "browser.h"
#include "console/code_page.h"
#include "console/dos_files.h"

namespace salvari {

using console::cp437;

namespace {

using console::colour::lightGrey;
using console::colour::red;

constexpr int maxSearchLength = 20;
constexpr int interiorWidth = 59;
constexpr std::uint8_t enterKey = 13;
constexpr std::uint8_t escKey = 27;
constexpr std::uint8_t backspaceKey = 8;

// The field starts right after the prompt, at winX + 39.
constexpr int fieldOffset = 39;

std::string text(std::string_view cp437Text) { return std::string(cp437Text); }

// A slot past the table holds no game, like every slot after the last match.
int matchAt(const Browser& b, int slot) { return slot >= 0 && slot <= maxGames ? b.matchList[slot] : 0; }

// One of the picker's three rows: blanked in the current background, the name from winX + 17.
void writePickerRow(Browser& b, int row, int game) {
    b.console.gotoXY(b.winX + 1, b.winY + row);
    b.console.write(std::string(interiorWidth, ' '));
    b.console.gotoXY(b.winX + 17, b.winY + row);
    b.console.writeGlyphs(b.nameOfGame(game));
}

}  // namespace

std::string candidatePrefixOf(std::string_view name, int searchLen) {
    std::string prefix(name.substr(0, static_cast<std::size_t>(std::max(searchLen, 0))));
    for (char& c : prefix) c = static_cast<char>(upperCase(static_cast<std::uint8_t>(c)));
    return prefix;
}

bool nameMatches(std::string_view name, std::string_view searchText, int searchLen) {
    // Every name begins with nothing: an empty search would offer every game, so it finds none.
    if (searchLen <= 0) return false;
    return static_cast<int>(name.size()) >= searchLen && candidatePrefixOf(name, searchLen) == searchText;
}

void Browser::runSearch() {
    drawMessageBox();
    console.gotoXY(winX + 2, winY + 2);
    console.write(cp437("Anna haettavan pelin nimen alkusosa: "));
    searchLen = 0;
    std::string held;
    for (;;) {
        lastKey = console.readKey();
        // With 20 held, any key ends the input, Backspace included.
        if (searchLen >= maxSearchLength) break;
        if (lastKey == escKey || lastKey == enterKey) break;
        if (lastKey == backspaceKey) {
            if (console.whereX() > winX + fieldOffset) {
                console.gotoXY(console.whereX() - 1, console.whereY());
                console.write(" ");
                console.gotoXY(console.whereX() - 1, console.whereY());
                held.pop_back();
                --searchLen;
            }
        } else {
            // Drawn as its glyph, so every held character has its cell for Backspace to erase.
            console.writeGlyphs(std::string(1, static_cast<char>(lastKey)));
            held += static_cast<char>(upperCase(lastKey));
            ++searchLen;
        }
    }

    // Read back, the text ends before a typed Ctrl+Z, which then matches no name.
    console::TextFile scratch;
    scratch.create(files, searchScratchFile);
    scratch.write(held);
    scratch.close();
    scratch.openRead(files, searchScratchFile);
    scratch.readLine(searchText);
    scratch.close();

    matchNames();
    if (matchCount > 1) {
        pickCount = static_cast<std::int16_t>(matchCount - 1);
        pickMatch();
    }
    if (!searchFound) {
        console.gotoXY(winX + 2, winY + 2);
        console.write(std::string(16, ' ') + text(cp437("Haettavaa ei löytynyt!")) + std::string(20, ' '));
        console.hideCursor();
        // Only the first byte of an extended key: its code byte reaches the games window.
        console.readKey();
    }
    winX = 10;
    winY = 9;
    drawListFrame();
    console.textColor(0);
    lastKey = '.';
}

void Browser::matchNames() {
    searchFound = false;
    console::TextFile scratch;
    scratch.create(files, scratchFile);
    for (int g = 1; g <= gameCount; ++g) {
        scratch.write(gameNames[g].view());
        scratch.writeLine();
    }
    scratch.close();
    scratch.openRead(files, scratchFile);
    matchCount = 1;
    for (int g = 1; g <= gameCount; ++g) {
        const std::string name = scratch.readLine(ShortString<40>::capacity);
        candidatePrefix.assign(candidatePrefixOf(name, searchLen));
        // The run of dashes wipes out what the previous game's line left on the border.
        console.gotoXY(16, 11);
        console.write(std::string(55, dash));
        console.gotoXY(16, 11);
        console.write(cp437("┤ "));
        console.writeGlyphs(searchText);
        console.write("/");
        console.writeGlyphs(candidatePrefix);
        console.write(cp437(" │ "));
        console.writeNumber(g);
        console.write("/");
        console.writeNumber(gameCount);
        console.write(cp437(" ├"));
        console.hideCursor();
        if (nameMatches(name, searchText, searchLen)) {
            matchList[matchCount] = static_cast<std::int16_t>(g);
            ++matchCount;
            searchFound = true;
        }
    }
    scratch.close();
}

void Browser::pickMatch() {
    winX = 11;
    winY = 11;
    // The search box's frame again; columns 15, 70 and 71 of its top keep what it showed.
    const std::string side(cp437("│"));
    console.gotoXY(winX, winY);
    console.write(cp437("┌[■]"));
    for (int r = 1; r <= 3; ++r) {
        console.gotoXY(winX, winY + r);
        console.write(side + std::string(interiorWidth, ' ') + side);
    }
    console.gotoXY(winX, winY + 4);
    console.write(text(cp437("└")) + std::string(interiorWidth, dash) + text(cp437("┘")));
    console.gotoXY(winX + 5, winY);
    console.write(std::string(54, dash));

    pickCursor = 1;
    for (;;) {
        if (pickCursor < 1) pickCursor = 1;
        if (pickCursor > pickCount) pickCursor = pickCount;
        writePickerRow(*this, 1, matchAt(*this, pickCursor - 1));
        console.textBackground(lightGrey);
        writePickerRow(*this, 2, matchAt(*this, pickCursor));
        console.textBackground(red);
        writePickerRow(*this, 3, matchAt(*this, pickCursor + 1));
        console.gotoXY(winX + 8, winY);
        console.writeGlyphs(searchText);
        console.write("*.*");
        console.gotoXY(winX + 52, winY);
        console.write(" ");
        console.writeNumber(pickCursor);
        console.write("/");
        console.writeNumber(pickCount);
        console.write(" ");
        console.hideCursor();
        lastKey = console.readKey();
        if (lastKey == enterKey || lastKey == escKey) break;
        if (lastKey == 'P') ++pickCursor;
        if (lastKey == 'H') --pickCursor;
    }

    const bool picked = lastKey == enterKey;
    if (picked) {
        // In alphabetical order the picked game borrows the current position until the
        // viewer is left, which rebuilds the order.
        if (orderMode == 1) {
            reorderPending = true;
            alphaIndex[currentGame] = matchList[pickCursor];
        } else {
            currentGame = matchList[pickCursor];
        }
    }
    std::fill(matchList.begin() + 1, matchList.end(), std::int16_t{0});
    if (picked) {
        inViewer = true;
        clearWorkArea();
        drawListFrame();
        drawListRows();
        runTipViewer();
    }
    drawListFrame();
    drawListRows();
    lastKey = '.';
}

}  // namespace salvari
