// The key help box "Ohjeet", shown from the games window and from the tip viewer, and the
// redrawing of what it covered.
#include <string>

#include "browser.h"
#include "console/code_page.h"

namespace salvari {

using console::cp437;

void Browser::showHelp() {
    const std::string side(cp437("│"));
    const std::string blankRow = side + std::string(72, ' ') + side;
    const std::string rows[] = {
        std::string(cp437("┌[■]")) + std::string(28, dash) + " Ohjeet " + std::string(33, dash) +
            std::string(cp437("┐")),
        blankRow,
        std::string(cp437("│  Näppäimet pelit-ikkunassa:    ↓ ja ↑   =   Pelien selaus ylös / alas  │")),
        std::string(cp437("│                                ENTER    =   Pelin valinta              │")),
        std::string(cp437("│                                E        =   Pelin etsiminen            │")),
        std::string(cp437("│                                ESC      =   Poistuminen Salvarista     │")),
        blankRow,
        std::string(cp437("│  Näppäimet katsontaikkunassa:  ↓ ja ↑   =   Tekstin selaus ylös / alas │")),
        std::string(cp437("│                                S        =   Tallenna peli tiedostoon   │")),
        std::string(cp437("│                                T        =   Tulosta peli paperille     │")),
        std::string(cp437("│                                +        =   Suurenna ikkunaa           │")),
        std::string(cp437("│                                -        =   Pienennä ikkunaa           │")),
        std::string(cp437("│                                ESC      =   Takaisin pelit-ikkunaan    │")),
        blankRow,
        std::string(cp437("└")) + std::string(72, dash) + std::string(cp437("┘")),
    };
    console.textBackground(3);
    console.textColor(0);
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
    if (inViewer) drawViewerFrame();
}

}  // namespace salvari
