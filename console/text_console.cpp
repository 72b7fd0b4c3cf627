// The console operations on the in-memory grid, and when the backend is asked to show it.
#include "text_console.h"

#include <charconv>
#include <utility>

namespace console {

namespace {
// Drawing changes only the in-memory grid and cursor; the backend is shown them when a key is
// asked for and none is waiting, when textMode gives the screen back, and at finish. Output starts
// in a line phase, where write also passes text straight to the backend. The first call that needs
// the full screen takes it over, and textMode later releases it for good. Key bytes pass through
// one queue, and a pending break leaves as a BreakStop exception from the next checkBreak.
constexpr std::uint8_t ctrlBreakByte = 3;
}

TextConsole::TextConsole(ConsoleBackend& backendToUse) : backend(backendToUse) {
    grid.fill(Cell{' ', startupAttr});
}

void TextConsole::takeScreenIfLine() {
    if (phase != Phase::Line) return;
    phase = Phase::Owned;
    backend.takeScreen();
}

void TextConsole::gotoXY(int column, int row) {
    if (column < 1 || column > screenWidth || row < 1 || row > screenHeight) return;
    takeScreenIfLine();
    cursor.x = column;
    cursor.y = row;
    cursor.visible = true;
}

void TextConsole::textColor(int colour) {
    // Keeps the background bits 4 to 6 and sets the rest anew: with attr 0x17, colour 20 gives
    // 0x10 | 4 | 0x80 = 0x94, blinking.
    attr = static_cast<std::uint8_t>((attr & 0x70) | (colour & 15) | (colour > 15 ? 0x80 : 0));
}

void TextConsole::textBackground(int colour) {
    // 0x8F keeps the blink bit and the foreground, so a colour above 7 wraps (9 becomes 1) and
    // never turns blinking on.
    attr = static_cast<std::uint8_t>((attr & 0x8F) | ((colour & 7) << 4));
}

void TextConsole::checkBreak() {
    if (breakCheck && backend.takeBreakSignal()) breakPending = true;
    // Tested apart from breakCheck, so a break noted earlier still stops the program after the
    // check is switched off.
    if (breakPending) {
        breakPending = false;
        pendingKeys.clear();
        throw BreakStop{};
    }
}

void TextConsole::setBreakCheck(bool on) {
    // Collects a signal that has already arrived, because checkBreak stops asking the backend once
    // breakCheck is false.
    if (breakCheck && !on && backend.takeBreakSignal()) breakPending = true;
    breakCheck = on;
}

void TextConsole::write(std::string_view cp437) {
    checkBreak();
    if (phase == Phase::Line) backend.writeLineOutput(cp437);
    for (char c : cp437) putGlyph(static_cast<std::uint8_t>(c));
}

void TextConsole::writeGlyphs(std::string_view cp437) {
    checkBreak();
    takeScreenIfLine();
    for (char c : cp437) drawGlyph(static_cast<std::uint8_t>(c));
}

void TextConsole::writeChar(std::uint8_t byte) {
    char c = static_cast<char>(byte);
    write(std::string_view(&c, 1));
}

void TextConsole::writeNumber(long number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    write(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void TextConsole::writeLine() { write("\r\n"); }

void TextConsole::putGlyph(std::uint8_t byte) {
    switch (byte) {
    case 7:
        backend.beep();
        return;
    case 8:
        if (cursor.x > 1) --cursor.x;
        return;
    case 10:
        lineDown();
        return;
    case 13:
        cursor.x = 1;
        return;
    default:
        drawGlyph(byte);
    }
}

void TextConsole::drawGlyph(std::uint8_t byte) {
    grid.at(cursor.x, cursor.y) = Cell{byte, attr};
    if (++cursor.x > screenWidth) {
        cursor.x = 1;
        lineDown();
    }
}

void TextConsole::lineDown() {
    if (cursor.y < screenHeight)
        ++cursor.y;
    else
        scrollUp();
}

void TextConsole::scrollUp() {
    // The ranges overlap, which std::copy allows here because the destination starts before the
    // source.
    std::copy(grid.cells.begin() + screenWidth, grid.cells.end(), grid.cells.begin());
    std::fill(grid.cells.end() - screenWidth, grid.cells.end(), Cell{' ', attr});
}

void TextConsole::clrScr() {
    takeScreenIfLine();
    grid.fill(Cell{' ', attr});
    cursor.x = 1;
    cursor.y = 1;
}

void TextConsole::textMode(int) {
    // Presents while the phase is still Owned, since present does nothing in any other phase. From
    // Line the screen is taken instead; once Released it stays so.
    if (phase == Phase::Owned) {
        present();
        backend.releaseScreen();
        phase = Phase::Released;
    } else {
        takeScreenIfLine();
    }
    attr = startupAttr;
    grid.fill(Cell{' ', attr});
    cursor = CursorState{};
}

// The byte after a 0 is an extended key's scan code (0, 3 is Ctrl+@), never a Ctrl+Break.
void TextConsole::acceptKeyByte(std::uint8_t byte) {
    // The flag is set only by a 0 that is not itself a scan code, so in 0, 0, 3 the second 0 ends
    // the pair and the 3 counts as a break.
    bool scanCode = std::exchange(scanCodeNext, !scanCodeNext && byte == 0);
    if (breakCheck && byte == ctrlBreakByte && !scanCode)
        breakPending = true;
    else
        pendingKeys.push_back(byte);
}

bool TextConsole::fetchKey(int timeoutMs) {
    while (pendingKeys.empty()) {
        auto byte = backend.readKeyByte(timeoutMs);
        if (!byte) return false;
        acceptKeyByte(*byte);
        // A break byte is not queued, so without this check the loop would go on waiting for
        // another key.
        checkBreak();
    }
    return true;
}

void TextConsole::present() {
    if (phase == Phase::Owned) backend.present(grid, cursor);
}

bool TextConsole::keyPressed() {
    checkBreak();
    if (fetchKey(0)) return true;
    present();
    return false;
}

bool TextConsole::waitForKey(int timeoutMs) {
    checkBreak();
    if (fetchKey(0)) return true;
    present();
    return fetchKey(timeoutMs);
}

std::uint8_t TextConsole::readKey() {
    checkBreak();
    if (!fetchKey(0)) {
        present();
        fetchKey(-1);
    }
    std::uint8_t byte = pendingKeys.front();
    pendingKeys.pop_front();
    return byte;
}

void TextConsole::sound(int hz) {
    if (hz > 18) backend.startTone(hz);
}

void TextConsole::noSound() { backend.stopTone(); }

void TextConsole::finish() {
    if (finished) return;
    finished = true;
    present();
    int epilogueRows = 0;
    // Counts the rows used since the release: a cursor at (1, 5) has left row 5 untouched and
    // gives 4, one at (10, 5) gives 5. In the other phases it stays 0.
    if (phase == Phase::Released) epilogueRows = cursor.x == 1 ? cursor.y - 1 : cursor.y;
    backend.finish(grid, epilogueRows);
}

}  // namespace console
