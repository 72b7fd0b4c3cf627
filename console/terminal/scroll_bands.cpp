// Scroll bands: rows compared by a hash and then byte by byte, runs of rows that moved by the
// same shift, ranked by the rewriting they save against the rows they scroll in.
#include "scroll_bands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

    // Eight bytes at a time: a row is 160 bytes, and this runs for every frame.
    explicit Rows(const ScreenGrid& g) : grid(g) {
        static_assert(sizeof(Cell) == 2 && screenWidth * sizeof(Cell) % 8 == 0);
        for (int y = 1; y <= screenHeight; ++y) {
            std::uint64_t h = 0;
            const auto* bytes = reinterpret_cast<const unsigned char*>(row(y));
            for (std::size_t i = 0; i < screenWidth * sizeof(Cell); i += 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + i, 8);
                h = (h ^ word) * 0x9E3779B97F4A7C15ull;
                h ^= h >> 29;
            }
            hash[static_cast<std::size_t>(y)] = h;
        }
    }
    const Cell* row(int y) const { return &grid.at(1, y); }
};

bool sameRow(const Rows& a, int ya, const Rows& b, int yb) {
    return a.hash[static_cast<std::size_t>(ya)] == b.hash[static_cast<std::size_t>(yb)] &&
           std::memcmp(a.row(ya), b.row(yb), screenWidth * sizeof(Cell)) == 0;
}

struct Candidate {
    ScrollBand band;
    int gain;
    std::size_t order;
};

}  // namespace

std::vector<ScrollBand> findScrollBands(const ScreenGrid& wanted, const ScreenGrid& shown, bool blanksFilled,
                                        std::size_t limit) {
    // Most frames move nothing: no row that differs, no band.
    std::array<bool, screenHeight + 1> differs{};
    bool anyDiffers = false;
    for (int y = 1; y <= screenHeight; ++y) {
        differs[static_cast<std::size_t>(y)] =
            std::memcmp(&wanted.at(1, y), &shown.at(1, y), screenWidth * sizeof(Cell)) != 0;
        anyDiffers = anyDiffers || differs[static_cast<std::size_t>(y)];
    }
    if (!anyDiffers) return {};
    Rows after(wanted);
    Rows before(shown);
    // Roughly the bytes to bring a row up to date where it stays (inPlace) and on a row just
    // scrolled in (scrolledIn): a cell each, and a cursor move for each stretch.
    auto bytesFor = [&](int y, auto needsWriting) {
        int bytes = 0;
        int lastWritten = -stretchGap;
        for (int x = 1; x <= screenWidth; ++x) {
            if (!needsWriting(wanted.at(x, y), shown.at(x, y))) continue;
            bytes += x - lastWritten >= stretchGap ? 1 + moveBytes : 1;
            lastWritten = x;
        }
        return bytes;
    };
    std::array<int, screenHeight + 1> inPlace{};
    std::array<int, screenHeight + 1> scrolledIn{};
    scrolledIn.fill(-1);
    for (int y = 1; y <= screenHeight; ++y)
        if (differs[static_cast<std::size_t>(y)])
            inPlace[static_cast<std::size_t>(y)] = bytesFor(y, [](const Cell& a, const Cell& b) { return a != b; });
    auto at = [](const std::array<int, screenHeight + 1>& a, int y) { return a[static_cast<std::size_t>(y)]; };
    auto scrolledInBytes = [&](int y) {
        int& bytes = scrolledIn[static_cast<std::size_t>(y)];
        if (bytes < 0) bytes = bytesFor(y, [&](const Cell& a, const Cell&) { return a.ch != ' ' || !blanksFilled; });
        return bytes;
    };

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
                for (int r = firstIn; r < firstIn + distance; ++r) lost += scrolledInBytes(r) - at(inPlace, r);
                int gain = saved - lost - bandOverhead;
                if (gain > 0) found.push_back(Candidate{band, gain, found.size()});
            }
        }
    }
    // Ties go to the band found first: the smaller shift, then the higher band.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.gain > b.gain || (a.gain == b.gain && a.order < b.order);
    });
    std::vector<ScrollBand> bands;
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) bands.push_back(found[i].band);
    return bands;
}

}  // namespace console
