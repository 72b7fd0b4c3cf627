// Start-up of the browser: the six settings lines of asetus.cfg, the game index loaded in one
// read, the blue screen with the title banner and the empty games window.
#include <algorithm>
#include <array>
#include <string>

#include "browser.h"
#include "console/code_page.h"
#include "console/dos_files.h"

namespace salvari {

namespace {

constexpr std::string_view settingsName = "asetus.cfg";
constexpr std::string_view indexName = ".\\data\\pelinimi.dat";
constexpr int nameCapacity = 40;

// Bytes that would act on the screen (beep, backspace, line moves) or cut a scratch-file line
// short (line ends, Ctrl+Z, NUL); a name holding one shows and sorts with "?" in its place.
constexpr bool isUnsafeNameByte(char c) {
    switch (static_cast<unsigned char>(c)) {
    case 0: case 7: case 8: case 10: case 13: case 26: return true;
    default: return false;
    }
}

// The digit of a colour line "<key> = 1" .. "<key> = 6", or 0 when the line is none of them.
int colourSetting(std::string_view line, std::string_view key) {
    for (int colour = 1; colour <= 6; ++colour) {
        std::string text(key);
        text += " = ";
        text += static_cast<char>('0' + colour);
        if (line == text) return colour;
    }
    return 0;
}

}  // namespace

void Browser::run() {
    readSettings();
    if (files.existenceTest(indexName) != 0) {
        // Written before the screen is taken, so it reaches the shell as an ordinary line.
        console.writeLine(console::cp437("VIRHE: En löydä Salvarin \\DATA\\PELINIMI.DAT - tiedostoa!"));
        console.writeLine();
        throw console::ProgramEnd{2};
    }
    console.textBackground(1);
    console.clrScr();
    loadGameIndex();
    drawBanner();
    drawListFrame();
    if (orderMode == 1) buildAlphaOrder();
    runGameList();
}

void Browser::readSettings() {
    if (files.existenceTest(settingsName) == 0) {
        console::TextFile file;
        file.openRead(files, settingsName, console::TextEncoding::Cp437OrUtf8);
        for (int line = 1; line <= 6; ++line) file.readLine(settingsLines[line]);
        file.close();
    }
    // Each line is compared whole: no trimming, no case folding.
    listColour = 5;
    viewerColour = 2;
    if (int colour = colourSetting(settingsLines[2], console::cp437("PELIT_IKKUNA_VÄRI")))
        listColour = static_cast<std::int16_t>(colour);
    if (int colour = colourSetting(settingsLines[3], console::cp437("NÄYTÄ_PELI_IKKUNA_VÄRI")))
        viewerColour = static_cast<std::int16_t>(colour);
    if (settingsLines[4] == console::cp437("AAKKOSJÄRJESTYS = ON").view()) orderMode = 1;
    sizeMode = settingsLines[5] == console::cp437("NÄYTÄ_PELI_IKKUNA_KOKO = AUTO").view() ? 1 : 2;
    if (settingsLines[6] == console::cp437("PELIEN_KESKITYS = ON").view()) centreNames = true;
}

void Browser::loadGameIndex() {
    std::array<char, indexRecordSize> record{};
    console::RecordFile index;
    index.open(files, indexName, indexRecordSize);
    index.read(record);
    index.close();

    // The count and the lengths are held to what the tables can take, whatever the file says.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(record[i]); };
    const auto count = static_cast<std::int16_t>(byteAt(0) | byteAt(1) << 8);
    gameCount = std::clamp<std::int16_t>(count, 0, maxGames);
    for (std::size_t entry = 0; entry <= maxGames; ++entry) {
        const std::size_t at = 2 + entry * (nameCapacity + 1);
        const std::size_t length = std::min<std::size_t>(byteAt(at), nameCapacity);
        std::string name(record.data() + at + 1, length);
        std::replace_if(name.begin(), name.end(), isUnsafeNameByte, '?');
        gameNames[entry].assign(name);
    }
}

void Browser::drawBanner() {
    console.textBackground(3);
    console.textColor(0);
    const std::string horizontals(78, console::cp437("─").bytes[0]);
    const std::string side(console::cp437("│"));
    const std::string blankRow = side + std::string(78, ' ') + side;
    std::string title = side + std::string(31, ' ') + "Salvari v0.210";
    std::string credit(console::cp437("  (c) Salvari-tiimi"));
    credit.resize(33, ' ');
    title += credit + side;
    const std::string rows[5] = {
        std::string(console::cp437("┌")) + horizontals + std::string(console::cp437("┐")),
        blankRow,
        title,
        blankRow,
        std::string(console::cp437("└")) + horizontals + std::string(console::cp437("┘")),
    };
    for (int y = 1; y <= 5; ++y) {
        console.gotoXY(1, y);
        console.write(rows[y - 1]);
    }
}

}  // namespace salvari
