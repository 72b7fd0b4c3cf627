// The games window "PELIT": its frame, rows, counter and footer, the main key loop of the
// browser and the way out through the farewell box.
#include <string>
#include <string_view>

#include "browser.h"
#include "console/code_page.h"

namespace salvari {

namespace {

// Shows the list of games and handles its keys. runGameList keeps the chosen position in range,
// paints nine rows around it, then reads a key or lets the clock run, until Esc leads to
// endProgram, which leaves by throwing. currentGame is a position, which gameAtPosition turns into
// a game number and nameOfGame into a name. The list is placed by winX and winY, which
// drawListFrame sets, so the frame has to be drawn before the rows.
constexpr char horizontal = console::cp437("─").bytes[0];
constexpr char shade = console::cp437("░").bytes[0];
constexpr int interiorWidth = 59;
constexpr int barColour = 7;
constexpr int clickHz = 800;

// The counter is never cleared: its two trailing dashes cover what a longer one left.
void writeCounter(Browser& b) {
    b.console.gotoXY(b.winX + 50, b.winY);
    b.console.write(" ");
    b.console.writeNumber(b.currentGame);
    b.console.write("/");
    b.console.writeNumber(b.gameCount);
    b.console.write(" ");
    b.console.write(std::string(2, horizontal));
}

// Uses the background in force, so the caller sets the row's colour first; the side borders are
// left alone.
void blankListRow(Browser& b, int k) {
    b.console.gotoXY(b.winX + 1, b.winY + k);
    b.console.write(std::string(interiorWidth, ' '));
}

// Text is cut to 77 characters before padding, so the fill count cannot go below zero and the line
// comes out 79 cells wide with its borders.
std::string framedLine(std::string_view text) {
    constexpr int inner = 77;
    const std::string side(console::cp437("│"));
    std::string line = side + std::string(text.substr(0, inner));
    line.append(inner - (line.size() - side.size()), ' ');
    return line + side;
}

void writeFarewellBox(Browser& b) {
    // Rows 3 to 5 credit the program, rows 7, 8, 10 and 11 say how it may be passed on.
    const std::string texts[13] = {
        "",
        "",
        std::string(console::cp437("  Salvari - pelivinkkien ja huijauskoodien selain.")),
        std::string(console::cp437("  Tehnyt Salvari-tiimi.")),
        std::string(console::cp437("  Ohjeet löytyvät tiedostosta SALVARI.TXT, jonka näyttää REVOZA.")),
        "",
        std::string(console::cp437("  Salvaria saa kopioida ja jakaa vapaasti, kunhan ohjelma ja sen")),
        std::string(console::cp437("  tiedostot pysyvät muuttamattomina eikä jakamisesta peritä maksua.")),
        "",
        std::string(console::cp437("  Uudet vinkit ja korjaukset otetaan kiitollisena vastaan.")),
        std::string(console::cp437("  Hyviä pelihetkiä!")),
        "",
        "",
    };
    for (int row = 1; row <= 13; ++row) {
        std::string line;
        if (row == 1) {
            // The title takes 18 cells: 30 + 18 + 29 makes the 77 of the other rows, so a longer
            // title needs fewer dashes.
            line = std::string(console::cp437("┌")) + std::string(30, horizontal) + "  Salvari v0.210  " +
                   std::string(29, horizontal) + std::string(console::cp437("┐"));
        } else if (row == 13) {
            line = std::string(console::cp437("└")) + std::string(77, horizontal) + std::string(console::cp437("┘"));
        } else {
            line = framedLine(texts[row - 1]);
        }
        b.console.gotoXY(b.winX, b.winY + row - 1);
        b.console.write(line);
    }
}

}  // namespace

// Outside order mode 1 the position is itself the game number and passes unchecked. At currentGame
// 1 the top row asks for position -3: mode 1 gives 0, other modes give -3, which nameOfGame turns
// into an empty name.
int Browser::gameAtPosition(int position) const {
    if (orderMode != 1) return position;
    return position >= 1 && position <= maxGames ? alphaIndex[position] : 0;
}

std::string_view Browser::nameOfGame(int game) const {
    return game >= 0 && game <= maxGames ? gameNames[game].view() : std::string_view{};
}

// The whole line must match in code page 437; any other spelling or spacing counts as off.
bool Browser::clickOn() const { return settingsLines[1] == console::cp437("ÄÄNET = ON").view(); }

// Also puts winX and winY back after a message box has moved them. It leaves the shadow's colours
// set, so whatever draws next must choose its own.
void Browser::drawListFrame() {
    winX = 10;
    winY = 9;
    console.textColor(0);
    console.textBackground(listColour);
    console.gotoXY(winX, winY);
    console.write(console::cp437("┌[■]"));
    console.write(std::string(22, horizontal) + " PELIT " + std::string(27, horizontal));
    console.write(console::cp437("┐"));
    const std::string side(console::cp437("│"));
    const std::string middle = side + std::string(interiorWidth, ' ') + side;
    for (int r = 1; r <= 9; ++r) {
        console.gotoXY(winX, winY + r);
        console.write(middle);
    }
    console.gotoXY(winX, winY + 10);
    console.write(console::cp437("└"));
    console.write(std::string(interiorWidth, horizontal));
    console.write(console::cp437("┘"));

    // The shadow lies one row below and two columns right of the frame; its bottom run covers
    // columns 11 to 72 and so meets the side strip in 71 and 72.
    console.textColor(1);
    console.textBackground(0);
    console.gotoXY(winX + 1, winY + 11);
    console.write(std::string(62, shade));
    for (int r = 10; r >= 1; --r) {
        console.gotoXY(winX + 61, winY + r);
        console.write(std::string(2, shade));
    }
}

void Browser::drawListRows() {
    // A tall viewer covers the rows; the games list repaints them itself once it is gone.
    if (viewHeight >= 11) return;
    console.textColor(0);
    console.textBackground(listColour);
    for (int k = 1; k <= 9; ++k) {
        // Row 5 holds the current position: with currentGame 7 the rows show positions 3 to 11.
        const std::string_view name = nameOfGame(gameAtPosition(currentGame + k - 5));
        if (k == 5) console.textBackground(barColour);
        if (k == 6) console.textBackground(listColour);
        int column = 15;
        if (centreNames) {
            blankListRow(*this, k);
            // A name of 20 characters gets offset 20, leaving 19 blanks before it and 20 after it
            // inside the frame.
            column = (60 - static_cast<int>(name.size())) / 2;
        } else if (k == 5) {
            // With a fixed column only the bar row is blanked, for its colour. The other rows
            // count on a freshly drawn frame, or the ends of longer names would remain.
            blankListRow(*this, k);
        }
        console.gotoXY(winX + column, winY + k);
        console.write(name);
    }
    writeCounter(*this);
}

void Browser::drawListFooter() {
    console.textColor(3);
    console.textBackground(1);
    console.gotoXY(1, 24);
    console.write(std::string(40, horizontal));
    // Lands in column 41, above the bar of the next row, which follows 9 + 20 + 11 cells.
    console.write(console::cp437("┬"));
    console.write(std::string(39, horizontal));
    console.gotoXY(1, 25);
    // Column 80 of row 25 stays unwritten: writing the screen's last cell scrolls it.
    console.write(std::string(9, ' ') + std::string(console::cp437("F1  =  Näppäinohjeet")) + std::string(11, ' ') +
                  std::string(console::cp437("│")) + std::string(11, ' ') + "ESC  =  Poistuminen" + std::string(8, ' '));
}

void Browser::runGameList() {
    drawListFooter();
    console.textBackground(listColour);
    nameColumn = 15;
    do {
        console.textColor(0);
        // The tone sounds for as long as the repaint takes.
        if (clickOn()) console.sound(clickHz);
        // The key cases may overshoot, as the limits are applied here: Page Up at position 3 gives
        // -2, which becomes 1. The upper limit comes last, so an empty list ends at 0.
        if (currentGame < 1) currentGame = 1;
        if (currentGame > gameCount) currentGame = gameCount;
        console.textBackground(listColour);
        for (int k = 1; k <= 9; ++k) {
            const std::string_view name = nameOfGame(gameAtPosition(currentGame + k - 5));
            if (centreNames) nameColumn = static_cast<std::int16_t>((60 - static_cast<int>(name.size())) / 2);
            if (k == 5) console.textBackground(barColour);
            if (k == 6) console.textBackground(listColour);
            blankListRow(*this, k);
            console.gotoXY(winX + nameColumn, winY + k);
            console.write(name);
        }
        // A pass in which only the clock ran carries no key.
        lastKey = '0';
        writeCounter(*this);
        if (clickOn()) console.noSound();
        // Hidden before the look at the keyboard too, which shows the screen when no key waits.
        console.hideCursor();
        // A key that ends the clock's wait is not read there; lastKey stays '0', and the next pass
        // repaints and then reads it.
        if (console.keyPressed())
            lastKey = console.readKey();
        else
            waitWithClock();
        console.hideCursor();

        // Extended keys arrive as 0 and then their scan code, which acts as the character
        // of the same code.
        switch (lastKey) {
        // End has scan code 79, the code of 'O', so a typed capital O does the same; the other
        // capitals here work alike.
        case 'O': currentGame = gameCount; break;
        case 'G': currentGame = 1; break;
        case 'I': currentGame = static_cast<std::int16_t>(currentGame - 5); break;
        case 'Q': currentGame = static_cast<std::int16_t>(currentGame + 5); break;
        case 'P': currentGame = static_cast<std::int16_t>(currentGame + 1); break;
        case 'H': currentGame = static_cast<std::int16_t>(currentGame - 1); break;
        case 13:
            inViewer = true;
            runTipViewer();
            break;
        case 'h':
        // F1 has the scan code of ';'. Help takes only the small h, since 'H' is the up arrow.
        case ';':
            showHelp();
            break;
        case 'k':
            if (!centreNames) {
                centreNames = true;
            } else {
                centreNames = false;
                // Centring overwrites nameColumn for every row, so the fixed column must be
                // restored.
                nameColumn = 15;
            }
            break;
        case 'e':
            // runSearch draws its box at this corner. It returns with lastKey set to '.', so Esc
            // pressed in the search does not end this loop.
            winX = 11;
            winY = 11;
            runSearch();
            break;
        case 'a':
            // currentGame keeps its position, so the bar may land on a different game.
            orderMode = orderMode == 1 ? 2 : 1;
            if (orderMode == 1) buildAlphaOrder();
            break;
        default: break;
        }
    } while (lastKey != 27);
    endProgram();
}

// Never returns: the exception carries exit code 0 past every caller, so nothing after a call to
// it runs.
void Browser::endProgram() {
    for (std::string_view scratch : {scratchFile, searchScratchFile})
        if (files.existenceTest(scratch) == 0) files.deleteFile(scratch);
    console.textMode(3);
    // From column 2 the 79-cell box ends exactly in column 80.
    winX = 2;
    winY = 1;
    console.textBackground(3);
    console.textColor(0);
    writeFarewellBox(*this);
    console.textBackground(0);
    console.textColor(7);
    console.writeLine();
    console.write(console::cp437("Kiitos, kun käytit Salvaria!"));
    console.writeLine();
    throw console::ProgramEnd{0};
}

}  // namespace salvari
