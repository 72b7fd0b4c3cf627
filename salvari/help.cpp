// The key help box "Ohjeet", shown from the games window and from the tip viewer, and the
// redrawing of what it covered.
#include <string>

#include "browser.h"
#include "console/code_page.h"

namespace salvari {

using console::cp437;

namespace {

std::string boxedBlankRow() { return std::string(cp437("│")) + std::string(72, ' ') + std::string(cp437("│")); }

std::string edgeRow(std::string_view left, std::string_view middle, std::string_view right) {
    return std::string(left) + std::string(middle) + std::string(right);
}

}  // namespace

void Browser::showHelp() {
    constexpr char dash = cp437("─").bytes[0];
    console.textBackground(3);
    console.textColor(0);
    const std::string rows[] = {
        edgeRow(cp437("┌[■]"), std::string(28, dash) + std::string(cp437(" Ohjeet ")) + std::string(33, dash),
                cp437("┐")),
        boxedBlankRow(),
        std::string(cp437("│  Näppäimet pelit-ikkunassa:    ↓ ja ↑   =   Pelien selaus ylös / alas  │")),
        std::string(cp437("│                                ENTER    =   Pelin valinta              │")),
        std::string(cp437("│                                E        =   Pelin etsiminen            │")),
        std::string(cp437("│                                ESC      =   Poistuminen Salvarista     │")),
        boxedBlankRow(),
        std::string(cp437("│  Näppäimet katsontaikkunassa:  ↓ ja ↑   =   Tekstin selaus ylös / alas │")),
        std::string(cp437("│                                S        =   Tallenna peli tiedostoon   │")),
        std::string(cp437("│                                T        =   Tulosta peli paperille     │")),
        std::string(cp437("│                                +        =   Suurenna ikkunaa           │")),
        std::string(cp437("│                                -        =   Pienennä ikkunaa           │")),
        std::string(cp437("│                                ESC      =   Takaisin pelit-ikkunaan    │")),
        boxedBlankRow(),
        edgeRow(cp437("└"), std::string(72, dash), cp437("┘")),
    };
    int y = 7;
    for (const auto& row : rows) {
        console.gotoXY(4, y++);
        console.write(row);
    }

    // Only the first byte of an extended key is taken: its code byte goes to the caller.
    console.hideCursor();
    console.readKey();

    clearWorkArea();
    drawListFrame();
    drawListRows();
    if (inViewer) {
        if (sizeMode == 1)
            drawAutoViewerFrame();
        else
            drawFullViewerFrame();
    }
}

}  // namespace salvari
