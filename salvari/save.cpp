// Saving a game's tips to a text file in the working directory, behind the key "s" in the
// viewer: the export file's name from the game's name, the header it shares with the
// printout, and the notice that names the file.
#include <string>

#include "browser.h"
#include "console/code_page.h"
#include "console/dos_files.h"

namespace salvari {

using console::cp437;

namespace {

constexpr std::size_t labelWidth = 15;

std::string labelled(std::string_view label, std::string_view text) {
    std::string line(label);
    line.resize(std::max(line.size(), labelWidth), ' ');
    return line.append(text);
}

// "[day.month.year]  [hour:minute:second]"
std::string dateAndTime(const console::DateTime& when) {
    std::string out = "[";
    const int parts[] = {when.day, when.month, when.year, when.hour, when.minute, when.second};
    for (int i = 0; i < 6; ++i) {
        out += std::to_string(parts[i]);
        out += i == 2 ? "]  [" : i == 5 ? "]" : i < 2 ? "." : ":";
    }
    return out;
}

}  // namespace

ShortString<8> exportBaseOf(std::string_view name, int game) {
    std::string base(name.substr(0, std::min(name.find_first_of(" :"), std::size_t{8})));
    for (char& c : base)
        if (c == '/' || c == '\\') c = '_';
    if (base.empty()) base = "peli" + std::to_string(game);
    return ShortString<8>(base);
}

std::array<std::string, 3> datedHeaderLines(std::string_view clockLabel, const console::DateTime& stamp,
                                            const console::DateTime& now, std::string_view name) {
    return {labelled(cp437("Päivitetty:"), dateAndTime(stamp)), labelled(clockLabel, dateAndTime(now)),
            labelled("Nimi:", name)};
}

void Browser::saveTips() {
    console::RecordFile tipFile;
    tipFile.open(files, currentTipFilePath(), tipRecordSize);
    const console::DateTime stamp = tipFile.timeStamp();
    readTipLines(tipFile);

    // The base is what the scratch file gives back: up to 8 characters, no further than the
    // end of the name.
    const int game = gameAtPosition(currentGame);
    const std::string_view name = nameOfGame(game);
    console::TextFile scratch;
    scratch.create(files, scratchFile);
    scratch.write(name);
    scratch.close();
    scratch.openRead(files, scratchFile);
    std::string readBack;
    while (readBack.size() < 8 && !scratch.endOfFile()) readBack += static_cast<char>(scratch.readChar());
    scratch.close();
    exportBase = exportBaseOf(readBack, game);

    const std::string exportName = exportBase.str() + ".txt";
    console::TextFile out;
    out.createReplacing(files, exportName);
    auto line = [&out](std::string_view text) {
        out.write(text);
        out.writeLine();
    };
    line(programLine);
    line("");
    for (const std::string& header : datedHeaderLines(cp437("Tallennettu:"), stamp, clock.now(), name)) line(header);
    line(tipLines[1]);
    line(tipLines[2]);
    line("");
    for (int i = 3; i <= tipLineCount; ++i) line(tipLines[i]);
    out.close();

    winX = 11;
    winY = 12;
    drawMessageBox();
    console.gotoXY(13, 14);
    console.write("Pelin vinkit on tallennettu " + exportName + " - tiedostoon!");
    console.hideCursor();
    console.readKey();

    drawListFrame();
    drawListRows();
    drawViewerFrame();
}

}  // namespace salvari
