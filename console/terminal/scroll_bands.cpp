// Scroll bands: rows compared by a hash and then cell by cell, runs of rows that moved by the
// same shift, ranked by the rewriting they save against the rows they scroll in.
#include "scroll_bands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace console {

namespace {

// What moving a band costs beyond its rows: the region, the scroll and the reset.
constexpr int bandOverhead = 14;
// A cursor move, and the unchanged cells beyond which one is cheaper than rewriting them.
constexpr int moveBytes = 4;
constexpr int stretchGap = 4;

struct Rows {
    std::array<std::uint64_t, screenHeight + 1> hash{};
    const ScreenGrid& grid;

    explicit Rows(const ScreenGrid& g) : grid(g) {
        for (int y = 1; y <= screenHeight; ++y) {
            std::uint64_t h = 14695981039346656037ull;
            for (int x = 1; x <= screenWidth; ++x) {
                const Cell& cell = grid.at(x, y);
                h = (h ^ cell.ch) * 1099511628211ull;
                h = (h ^ cell.attr) * 1099511628211ull;
            }
            hash[static_cast<std::size_t>(y)] = h;
        }
    }
    const Cell* row(int y) const { return &grid.at(1, y); }
};

bool sameRow(const Rows& a, int ya, const Rows& b, int yb) {
    return a.hash[static_cast<std::size_t>(ya)] == b.hash[static_cast<std::size_t>(yb)] &&
           std::equal(a.row(ya), a.row(ya) + screenWidth, b.row(yb));
}

struct Candidate {
    ScrollBand band;
    int gain;
};

}  // namespace

std::vector<ScrollBand> findScrollBands(const ScreenGrid& wanted, const ScreenGrid& shown, bool blanksFilled,
                                        std::size_t limit) {
    Rows after(wanted);
    Rows before(shown);
    // Roughly the bytes to bring a row up to date where it stays (inPlace) and on a row just
    // scrolled in (scrolledIn): a cell each, and a cursor move for each stretch.
    std::array<int, screenHeight + 1> inPlace{};
    std::array<int, screenHeight + 1> scrolledIn{};
    for (int y = 1; y <= screenHeight; ++y) {
        auto row = static_cast<std::size_t>(y);
        int lastChanged = -stretchGap;
        int lastWritten = -stretchGap;
        for (int x = 1; x <= screenWidth; ++x) {
            const Cell& cell = wanted.at(x, y);
            if (cell != shown.at(x, y)) {
                inPlace[row] += x - lastChanged >= stretchGap ? 1 + moveBytes : 1;
                lastChanged = x;
            }
            if (cell.ch != ' ' || !blanksFilled) {
                scrolledIn[row] += x - lastWritten >= stretchGap ? 1 + moveBytes : 1;
                lastWritten = x;
            }
        }
    }
    auto at = [](const std::array<int, screenHeight + 1>& a, int y) { return a[static_cast<std::size_t>(y)]; };

    std::vector<Candidate> found;
    for (int distance = 1; distance < screenHeight; ++distance) {
        for (int shift : {distance, -distance}) {
            // Rows y of the new frame that show row y + shift of the old one.
            int first = std::max(1, 1 - shift);
            int last = std::min(screenHeight, screenHeight - shift);
            for (int y = first; y <= last; ++y) {
                if (!sameRow(after, y, before, y + shift)) continue;
                int runStart = y;
                int saved = 0;
                while (y <= last && sameRow(after, y, before, y + shift)) saved += at(inPlace, y++);
                int runEnd = y - 1;
                if (saved == 0) continue;
                ScrollBand band = shift > 0 ? ScrollBand{runStart, runEnd + shift, shift}
                                            : ScrollBand{runStart + shift, runEnd, shift};
                int firstIn = shift > 0 ? runEnd + 1 : band.top;
                int lost = 0;
                for (int r = firstIn; r < firstIn + distance; ++r) lost += at(scrolledIn, r) - at(inPlace, r);
                int gain = saved - lost - bandOverhead;
                if (gain > 0) found.push_back(Candidate{band, gain});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.gain > b.gain; });
    std::vector<ScrollBand> bands;
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) bands.push_back(found[i].band);
    return bands;
}

}  // namespace console
