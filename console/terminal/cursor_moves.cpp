// Cursor moves: absolute, relative, or by CR, BS and LF, whichever is shortest.
#include "cursor_moves.h"

#include <charconv>
#include <string_view>

namespace console {

namespace {

constexpr std::string_view csi = "\x1b[";

std::string cursorPosition(int x, int y) {
    std::string s(csi);
    if (x != 1 || y != 1) {
        appendNumber(s, y);
        if (x != 1) {
            s += ';';
            appendNumber(s, x);
        }
    }
    s += 'H';
    return s;
}

std::string relativeMove(int count, char direction) {
    std::string s(csi);
    if (count != 1) appendNumber(s, count);
    s += direction;
    return s;
}

// The shortest way along a row from column `from` (0: unknown) to column `to`.
std::string horizontalMove(int from, int to) {
    if (from == to) return {};
    std::string best = std::string(csi);
    appendNumber(best, to);
    best += 'G';
    auto consider = [&](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    consider("\r" + (to > 1 ? relativeMove(to - 1, 'C') : std::string()));
    if (from > 0 && to > from) consider(relativeMove(to - from, 'C'));
    if (from > 0 && to < from) {
        consider(relativeMove(from - to, 'D'));
        if (from - to <= 3) consider(std::string(static_cast<std::size_t>(from - to), '\b'));
    }
    return best;
}

// The shortest way up or down a column.
std::string verticalMove(int from, int to) {
    if (from == to) return {};
    std::string best = std::string(csi);
    appendNumber(best, to);
    best += 'd';
    auto consider = [&](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (to > from) {
        consider(relativeMove(to - from, 'B'));
        if (to - from <= 3) consider(std::string(static_cast<std::size_t>(to - from), '\n'));
    } else {
        consider(relativeMove(from - to, 'A'));
    }
    return best;
}

}  // namespace

void appendNumber(std::string& out, int number) {
    char digits[12];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

std::string bestMove(int fromX, int fromY, int toX, int toY) {
    std::string absolute = cursorPosition(toX, toY);
    if (fromY == 0) return absolute;
    // A column lost past the right edge still leaves the row known.
    std::string relative = verticalMove(fromY, toY) + horizontalMove(fromX, toX);
    return relative.size() < absolute.size() ? relative : absolute;
}

}  // namespace console
