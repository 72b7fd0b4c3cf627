"""Compares two tmux captures (capture-pane -p -e) cell by cell: character, foreground and
background. A blank's foreground does not show and is not compared; a cell that a capture
leaves out at a row's end (tmux omits erased cells) matches any blank."""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")
WIDTH = 80


def cells(line, pen):
    """The cells of one line; pen, the colours in force, carries over from line to line."""
    fg, bg = pen
    row, at = [], 0
    for match in SGR.finditer(line):
        for ch in line[at:match.start()]:
            row.append((ch, fg, bg))
        at = match.end()
        params = [p for p in match.group(1).split(";") if p != ""] or ["0"]
        i = 0
        while i < len(params):
            p = int(params[i])
            if p == 0:
                fg, bg = "39", "49"
            elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39:
                fg = str(p)
            elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49:
                bg = str(p)
            elif p in (38, 48):
                # 38;5;n or 38;2;r;g;b
                length = 3 if params[i + 1] == "5" else 5
                value = ";".join(params[i:i + length])
                fg, bg = (value, bg) if p == 38 else (fg, value)
                i += length - 1
            i += 1
    for ch in line[at:]:
        row.append((ch, fg, bg))
    pen[:] = [fg, bg]
    return row[:WIDTH]


def same(a, b):
    if a is None or b is None:
        other = a or b
        return other is None or other[0] == " "
    if a[0] != b[0] or a[2] != b[2]:
        return False
    return a[0] == " " or a[1] == b[1]


def main(left, right):
    with open(left, encoding="utf-8") as f:
        a_lines = f.read().split("\n")
    with open(right, encoding="utf-8") as f:
        b_lines = f.read().split("\n")
    differ = 0
    a_pen, b_pen = ["39", "49"], ["39", "49"]
    for y in range(max(len(a_lines), len(b_lines))):
        a = cells(a_lines[y], a_pen) if y < len(a_lines) else []
        b = cells(b_lines[y], b_pen) if y < len(b_lines) else []
        for x in range(max(len(a), len(b))):
            ca = a[x] if x < len(a) else None
            cb = b[x] if x < len(b) else None
            if not same(ca, cb):
                print(f"  row {y + 1} column {x + 1}: {ca} against {cb}")
                differ += 1
                break
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
