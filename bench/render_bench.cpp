// Bytes the renderer sends for typical updates, against a full repaint of the same screen.
#include <benchmark/benchmark.h>

#include "console/terminal/renderer.h"

namespace {

using console::Cell;
using console::CursorState;
using console::Renderer;
using console::RenderOptions;
using console::ScreenGrid;

// A screen like the browser's: a blue background, a framed window of names, a footer.
ScreenGrid typicalScreen(int shift = 0) {
    ScreenGrid grid;
    grid.fill(Cell{' ', 0x1F});
    for (int x = 1; x <= 80; ++x) grid.at(x, 1) = Cell{0xB1, 0x1B};
    for (int y = 6; y <= 23; ++y) {
        grid.at(20, y) = Cell{0xBA, 0x1E};
        grid.at(60, y) = Cell{0xBA, 0x1E};
        // The letter runs along diagonals and `shift` advances it: column 22 of row 6 is 'C' (28 %
        // 26 = 2) with shift 0 and 'D' with shift 1. Row 10 alone has the selection's colours.
        for (int x = 22; x < 50; ++x)
            grid.at(x, y) = Cell{static_cast<std::uint8_t>('A' + (x + y + shift) % 26), y == 10 ? std::uint8_t{0x70} : std::uint8_t{0x1F}};
    }
    for (int x = 1; x <= 80; ++x) grid.at(x, 24) = Cell{static_cast<std::uint8_t>(x % 7 ? 'k' : ' '), 0x30};
    return grid;
}

// Passed to every update, so no byte count includes a cursor that moves or appears between frames.
constexpr CursorState hidden{1, 1, false};

// `bytes` is the size of one update, not a sum over the iterations, so the two counters compare
// directly.
void report(benchmark::State& state, std::size_t bytes, std::size_t fullRepaint) {
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["full_repaint_bytes"] = static_cast<double>(fullRepaint);
}

// A new renderer has no earlier screen to compare with, so its first update is the full repaint.
std::size_t fullRepaintBytes(const ScreenGrid& grid, RenderOptions options) {
    Renderer renderer(options);
    return renderer.update(grid, hidden).size();
}

// Bytes sent to go from `before` to `after`, against a full repaint of `after`.
void measureChange(benchmark::State& state, const ScreenGrid& before, const ScreenGrid& after) {
    Renderer renderer(RenderOptions{});
    std::size_t bytes = 0;
    // Going back to `before` in each round gives the second update the same starting point. The
    // time covers both updates, the byte count only the second.
    for (auto _ : state) {
        renderer.update(before, hidden);
        bytes = renderer.update(after, hidden).size();
    }
    report(state, bytes, fullRepaintBytes(after, {}));
}

// The 28 name cells of row 12 turn from capitals to small letters, so each differs while its
// colours stay.
void OneRowChanging(benchmark::State& state) {
    ScreenGrid before = typicalScreen();
    ScreenGrid after = before;
    for (int x = 22; x < 50; ++x) after.at(x, 12).ch = static_cast<std::uint8_t>('a' + x % 26);
    measureChange(state, before, after);
}

void SelectionMovesOneRow(benchmark::State& state) {
    ScreenGrid before = typicalScreen();
    ScreenGrid after = before;
    // Only attributes are swapped between rows 10 and 11: 56 cells change colour and no character
    // changes.
    for (int x = 22; x < 50; ++x) {
        after.at(x, 10).attr = 0x1F;
        after.at(x, 11).attr = 0x70;
    }
    measureChange(state, before, after);
}

void WindowRepaintedWithNoChange(benchmark::State& state) {
    ScreenGrid grid = typicalScreen();
    Renderer renderer(RenderOptions{});
    // The first paint happens outside the loop, so what is timed is purely finding that nothing
    // differs.
    renderer.update(grid, hidden);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = renderer.update(grid, hidden).size();
    report(state, bytes, fullRepaintBytes(grid, {}));
}

// The letters of all 28 x 18 = 504 name cells change; the top line, frame and footer are the same
// in both screens.
void WholeScreenChanging(benchmark::State& state) {
    ScreenGrid before = typicalScreen();
    ScreenGrid after = typicalScreen(1);
    measureChange(state, before, after);
}

// A text window of rows 6 to 23 moving up by one line: a scrolling region and one new row.
void TextScrollsOneLine(benchmark::State& state) {
    // The letter depends on first + y, so row 6 of page(1) equals row 7 of page(0), and only row
    // 23 is new. The uniform 0x1F also paints over the selection in row 10, which would otherwise
    // stay in place while the text moved.
    auto page = [](int first) {
        ScreenGrid grid = typicalScreen();
        for (int y = 6; y <= 23; ++y)
            for (int x = 22; x < 50; ++x)
                grid.at(x, y) = Cell{static_cast<std::uint8_t>('a' + (x * 7 + (first + y) * 13) % 26), 0x1F};
        return grid;
    };
    measureChange(state, page(0), page(1));
}

void FullRepaint(benchmark::State& state) {
    ScreenGrid grid = typicalScreen();
    RenderOptions options{true, state.range(0) ? console::ColourMode::TrueColour : console::ColourMode::Sixteen};
    Renderer renderer(options);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Without this the second round would find the screen already shown and measure an empty
        // change.
        renderer.invalidate();
        bytes = renderer.update(grid, hidden).size();
    }
    report(state, bytes, bytes);
}

BENCHMARK(OneRowChanging);
BENCHMARK(SelectionMovesOneRow);
BENCHMARK(WindowRepaintedWithNoChange);
BENCHMARK(WholeScreenChanging);
BENCHMARK(TextScrollsOneLine);
// The argument picks the colour mode: 0 is the sixteen colours, 1 true colour.
BENCHMARK(FullRepaint)->Arg(0)->Arg(1);

}  // namespace
