// Printing a game's tips on LPT1, behind the key "t" in the viewer: the prompt that asks for
// a ready printer, then one print job of the header and every tip line.
#include <string>

#include "browser.h"
#include "console/code_page.h"
#include "console/dos_files.h"

namespace salvari {

using console::cp437;

void Browser::printTips() {
    winX = 9;
    winY = 10;
    drawMessageBox();
    console.gotoXY(11, 11);
    console.write(cp437("Laita tulostimeesi virta ja tarkista että tulostimessa on"));
    console.gotoXY(11, 12);
    console.write("paperia!          Jatka painamalla ENTER");
    console.gotoXY(11, 13);
    console.write(cp437("                  Keskeytä painamalla ESC"));
    console.hideCursor();
    lastKey = console.readKey();

    if (lastKey != 27) {
        buildTipFileName();
        console::RecordFile tipFile;
        tipFile.open(files, currentTipFilePath(), tipRecordSize);
        const console::DateTime stamp = tipFile.timeStamp();
        // Each line reaches the printer as it is made, the header before the tip file is read.
        auto line = [this](std::string_view text) { printer.write(std::string(text) + "\r\n"); };
        line(programLine);
        line("");
        const std::string_view name = nameOfGame(gameAtPosition(currentGame));
        for (const std::string& header : datedHeaderLines(cp437("Tulostettu:"), stamp, clock.now(), name))
            line(header);
        readTipLines(tipFile);
        line("");
        for (int i = 1; i <= tipLineCount; ++i) line(tipLines[i]);
        printer.endJob();
    }

    lastKey = '.';
    clearWorkArea();
    drawListFrame();
    drawListRows();
    drawViewerFrame();
}

}  // namespace salvari
