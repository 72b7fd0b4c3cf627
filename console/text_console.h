// TextConsole: the DOS text screen, keyboard and speaker of both programs, kept as an
// in-memory 80 x 25 grid and shown by a backend only when the program waits for a key.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console_backend.h"
#include "run_error.h"
#include "screen_grid.h"
#include "short_string.h"

namespace console {

class TextConsole {
public:
    explicit TextConsole(ConsoleBackend& backend);

    // Moves the cursor; ignored unless 1 <= column <= 80 and 1 <= row <= 25.
    void gotoXY(int column, int row);
    int whereX() const { return cursor.x; }
    int whereY() const { return cursor.y; }

    // Foreground := colour and 15; blink when colour > 15.
    void textColor(int colour);
    // Background := colour and 7.
    void textBackground(int colour);
    std::uint8_t textAttr() const { return attr; }

    // At the cursor in textAttr; 7 beeps, 8 moves left (not past column 1), 10 down,
    // 13 to column 1; every other byte is drawn as its glyph.
    void write(std::string_view cp437);
    template <int N>
    void write(const ShortString<N>& text) { write(text.view()); }
    // Every byte drawn as its glyph, 7, 8, 10 and 13 included: for text from files, whose
    // stray control bytes must not beep, move the cursor over frames or scroll the screen.
    void writeGlyphs(std::string_view cp437);
    template <int N>
    void writeGlyphs(const ShortString<N>& text) { writeGlyphs(text.view()); }
    void writeChar(std::uint8_t byte);
    // Decimal, "-" first when negative.
    void writeNumber(long number);
    // Line end: column 1 of the next row, scrolling past row 25.
    void writeLine();
    void writeLine(std::string_view cp437) {
        write(cp437);
        writeLine();
    }

    void clrScr();
    // textMode(3): blank screen, cursor (1, 1), textAttr := the start-up attribute; the
    // terminal gets its normal screen back.
    void textMode(int mode);

    bool keyPressed();
    std::uint8_t readKey();
    // Waits at most timeoutMs (negative: no limit) for a key byte, which stays waiting;
    // true when one is waiting. The screen is brought up to date first.
    bool waitForKey(int timeoutMs);

    void hideCursor() { cursor.visible = false; }
    // A tone until noSound; 18 Hz or less is ignored.
    void sound(int hz);
    void noSound();
    // A Ctrl+Break that came while the stop was on still ends the program after it is off.
    void setBreakCheck(bool on);
    bool breakCheckOn() const { return breakCheck; }

    // Ends the program's use of the console: brings the display up to date and restores it.
    void finish();

    const ScreenGrid& screen() const { return grid; }
    CursorState cursorState() const { return cursor; }

private:
    enum class Phase { Line, Owned, Released };

    void takeScreenIfLine();
    void putGlyph(std::uint8_t byte);
    void drawGlyph(std::uint8_t byte);
    void lineDown();
    void scrollUp();
    void checkBreak();
    void acceptKeyByte(std::uint8_t byte);
    bool fetchKey(int timeoutMs);
    void present();

    ConsoleBackend& backend;
    ScreenGrid grid;
    CursorState cursor;
    std::uint8_t startupAttr = 0x07;
    std::uint8_t attr = 0x07;
    Phase phase = Phase::Line;
    bool breakCheck = true;
    bool breakPending = false;
    bool finished = false;
    bool scanCodeNext = false;  // the last key byte was the 0 of an extended key
    std::deque<std::uint8_t> pendingKeys;
};

}  // namespace console
