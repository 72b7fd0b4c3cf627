// Writes the seed corpora of the fuzz targets from the sample database, its settings and its
// manual: small inputs (a few KB) in each target's input form, one folder per target.
// Usage: make_seeds <sample source folder> <corpus folder>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/source_format.h"
#include "tools/text_convert.h"

namespace fs = std::filesystem;

namespace {

// Goes between parts unescaped, so no part may contain this sequence itself.
const std::string marker = "\n--8<--\n";

// Binary mode matters: the CR LF pairs and other control bytes must reach the seeds unchanged.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the target's folder on demand; a seed of the same name is overwritten, so a repeated run
// replaces it.
struct Writer {
    fs::path root;
    void operator()(const std::string& target, const std::string& name, const std::string& bytes) const {
        fs::create_directories(root / target);
        std::ofstream(root / target / name, std::ios::binary) << bytes;
    }
};

// The index of the games, without its trailing zeros (the targets fill them in again).
std::string shortIndex(const std::vector<tools::Game>& games) {
    std::string index = tools::encodeIndex(tools::Database{games});
    // With nothing but zeros the search gives npos, and npos + 1 wraps to 0, which empties the
    // string.
    index.erase(index.find_last_not_of('\0') + 1);
    return index;
}

// The marker precedes each part but the first, so an empty part still keeps its position: {"", "",
// esc} becomes two markers and then Esc.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? marker : "") + parts[i];
    return out;
}

// Key decoder chunks: a gap in milliseconds, a length below 16 and the bytes.
std::string chunks(const std::vector<std::pair<int, std::string>>& reads) {
    std::string out;
    // The braces build a string of two characters, not a count and a fill: {60, "x"} becomes the
    // bytes 60, 1, 'x'. The target takes the length modulo 16, so a read of 16 bytes would count
    // as empty and its bytes as further headers.
    for (const auto& [gap, bytes] : reads) out += std::string{static_cast<char>(gap), static_cast<char>(bytes.size())} + bytes;
    return out;
}

std::string cp437(std::string_view utf8) { return tools::convertText(utf8, "seed").bytes; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_seeds <sample source folder> <corpus folder>\n";
        return 2;
    }
    fs::path sample = argv[1];
    Writer write{argv[2]};
    auto parsed = tools::parseSource(slurp(sample / "pelit.txt"), "pelit.txt");
    const auto& games = parsed.database.games;
    // Games with few tip lines, so that the seeds stay small.
    std::vector<tools::Game> small;
    // Keeps the first four such games in source order. The tip_file seeds index small[0] to
    // small[2], so the sample must have at least three.
    for (const tools::Game& game : games)
        if (game.tipLines.size() <= 5 && small.size() < 4) small.push_back(game);
    // The sample must hold at least twelve games, or the end iterator passes the vector's end.
    std::vector<tools::Game> first(games.begin(), games.begin() + 12);
    const std::string settings = slurp(sample / "asetus.cfg");
    const std::string manual = cp437(slurp(sample / "manual.txt"));
    // Cut after the conversion, when each character is one byte, so no UTF-8 sequence is split.
    const std::string manualPart = manual.substr(0, 3000);
    // Extended keys are a 0 and a scan code, such as 'H' (72) for Up; the explicit length 2 is
    // needed because the 0 would otherwise end the literal.
    const std::string esc = "\x1b", up{"\0H", 2}, down{"\0P", 2}, pgDn{"\0Q", 2}, pgUp{"\0I", 2}, end{"\0O", 2},
                      home{"\0G", 2}, f1{"\0;", 2}, pause1s = "\xFF\x19";

    const char setup = 50;  // xterm, Esc delay 25 ms
    // The gap of 60 outlasts the 25 ms Esc delay, so the Esc before it stands alone, whereas
    // "\x1b[2" and "4~" arrive 2 ms apart as one split sequence.
    write("key_decoder", "xterm", std::string{setup} + chunks({{0, "\x1b[A"}, {5, "\x1b[B\x1b[C"}, {5, "\x1bOP"},
                                                              {5, "\x1b[15~"}, {5, "\x1b[1;5C"}, {5, "a\xC3\xA4"},
                                                              {5, "\x1b"}, {60, "x"}, {5, "\x1bx"}, {5, "\x1b[23~"},
                                                              {5, "\x1b[<0;1;1M"}, {5, "\x1b[?1;2c"}, {5, std::string(1, '\0')},
                                                              {5, "\x1b[2"}, {2, "4~\x1b"}, {30, "\r\x7f\x03"}}));
    // 51 sets bit 0, the ShiftedF11 dialect, and 51 >> 1 still gives 25 ms. The last read ends
    // inside a UTF-8 character.
    write("key_decoder", "linux", std::string{setup + 1} + chunks({{0, "\x1b[[A"}, {5, "\x1b[[E"}, {5, "\x1b[25~"},
                                                                  {5, "\x1b[1~\x1b[4~"}, {5, "\x1bP1$r"}, {5, "\x1b\\"},
                                                                  {5, "\x1b]0;x\x07"}, {5, "\xE2\x82\xAC\xE2"}}));

    // Text file flags: 1 UTF-8, 2 mixed reads, 4 repeated past the chunks, capacity << 3.
    const char wideUtf8 = static_cast<char>(31 << 3 | 1), wideCp437 = static_cast<char>(31 << 3),
               mixedUtf8 = static_cast<char>(20 << 3 | 3), repeatedCp437 = static_cast<char>(30 << 3 | 4);
    write("text_file", "asetus_utf8", wideUtf8 + settings);
    write("text_file", "asetus_cp437", wideCp437 + cp437(settings));
    write("text_file", "manual_mixed_reads", mixedUtf8 + manualPart);
    // One copy is 97 + 2 + 300 + 1 = 400 bytes, so 175 copies make 70000 and the 65536 boundary
    // falls within a run of y.
    write("text_file", "repeated_lines", repeatedCp437 + std::string(97, 'x') + "\r\n" + std::string(300, 'y') + "\n");
    // Capacity 5 cuts the d and e lines, and "\n\r" gives an empty line. The literal is split
    // before "after" because a and f would extend the hex escape.
    write("text_file", "line_ends", std::string{static_cast<char>(5 << 3)} + "a\r\nbb\rccc\ndddddd\n\reeeeeeeeee\x1A" "after");
    write("text_file", "utf8_edges", wideUtf8 + std::string("\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC\r\n\xE2\x99\xAA\xF0\x9F\x98\x80\n\xC3"));

    write("game_index", "twelve_games", "\x01" + shortIndex(first));
    // 7 sets all three flags: fill up, sort and centre.
    write("game_index", "all_games_sorted", "\x07" + shortIndex(games));
    // Bit 0 is clear, so these 300 bytes stay unpadded.
    write("game_index", "short_index", "\x02" + shortIndex(first).substr(0, 300));

    // The index doubles as the flag byte: 0 plain, 1 AUTO size, 2 sorted list.
    for (std::size_t i = 0; i < 3; ++i)
        write("tip_file", "game" + std::to_string(i + 1), std::string{static_cast<char>(i)} + tools::encodeTipFile(small[i].tipLines));
    // 255 and 79 both exceed the viewer's 78-character lines.
    write("tip_file", "long_lines", "\x01" + tools::encodeTipFile({std::string(255, 'x'), "", std::string(79, 'y')}));

    tools::Database smallBase{small};
    write("source_parser", "sample_part", tools::formatSource(smallBase));
    write("source_parser", "loose_layout", "\xEF\xBB\xBF# oma\r\n\r\n= A\r\nyksi\r\n\r\n\\kaksi\r\n\\\r\n= B\r\n\\= ei peli\r\n");
    write("source_parser", "faults", "teksti\n= A\n\t\n= \xE2\x82\xAC\nx\n= B\n");

    std::vector<std::string> database{shortIndex(small)};
    for (const tools::Game& game : small) database.push_back(tools::encodeTipFile(game.tipLines));
    write("database_check", "small_sample", "\x01" + joined(database));

    std::string keys = down + down + "\r" + pgDn + end + "+-" + esc + pause1s + "h" + esc + end + up + "\r" + esc +
                       "t" + "s" + "k" + "e" + "a" + pgUp + home + f1 + esc + esc;
    // The order is fixed by the target: settings, index, keys, then tip files from game 1.
    std::vector<std::string> salvari{settings, shortIndex(small), keys};
    for (const tools::Game& game : small) salvari.push_back(tools::encodeTipFile(game.tipLines));
    write("salvari", "sample_part", "\x01" + joined(salvari));
    salvari[0] = cp437("ÄÄNET = ON\nPELIT_IKKUNA_VÄRI = 3\n\nAAKKOSJÄRJESTYS = ON\n\nPELIEN_KESKITYS = ON\n");
    salvari[2] = end + "\r" + "++++" + pgDn + pgDn + esc + "\x03";
    write("salvari", "sorted_click_break", "\x01" + joined(salvari));
    // Bit 2 leaves the index out, but its empty part must stay so that Esc remains the third.
    write("salvari", "no_index", "\x05" + joined({settings, "", esc}));

    std::string readerKeys = down + down + pgDn + end + up + pgUp + home + pause1s + esc;
    write("revoza", "manual_part", joined({"teksti.txt", manualPart, readerKeys}));
    // The argument is cut to TEKSTI.TXT: leading blanks are skipped and the next blank ends it.
    write("revoza", "long_lines", joined({"  TEKSTI.TXT  muuta", std::string(300, 'x') + "\r\n\x1A", end + esc}));
    // An empty argument selects salvari.txt, while the target writes only teksti.txt.
    write("revoza", "missing_file", joined({"", "", esc}));
    return 0;
}
