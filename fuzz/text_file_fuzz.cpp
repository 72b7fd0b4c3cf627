// The text file reader (asetus.cfg, a file shown by revoza) on any bytes: code page 437 or
// UTF-8, line ends CR, LF, CR LF in any mix, Ctrl+Z. The first byte picks the encoding,
// whether reads mix readChar and readText with readLine, whether the file is the rest of the
// input repeated past the reader's first 64 KiB chunk, and the capacity of a line. Read as code
// page 437 by lines, the lines must be those of a plain reference reader.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "fuzz_input.h"
#include "support/scripted_platform.h"

namespace {

constexpr char ctrlZ = 26;

// What a DOS program reads: up to the first Ctrl+Z, lines ended by CR LF, CR or LF, each cut
// to the capacity.
std::vector<std::string> referenceLines(std::string_view bytes, std::size_t capacity) {
    bytes = bytes.substr(0, bytes.find(ctrlZ));
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find_first_of("\r\n");
        lines.emplace_back(bytes.substr(0, std::min(end, capacity)));
        if (end == std::string_view::npos) break;
        std::size_t skip = bytes.substr(end, 2) == "\r\n" ? 2 : 1;
        bytes.remove_prefix(end + skip);
    }
    return lines;
}

bool endsLine(std::uint8_t c) { return c == '\r' || c == '\n' || c == ctrlZ; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_support::TempDir dir;
    static console::FileSystem files(dir.path());
    auto [setup, input] = fuzzing::takeFlags(data, size);
    bool utf8 = setup & 1;
    bool mixed = setup & 2;
    int capacity = setup >> 3;  // 0 .. 31: cuts and exact fits both happen
    std::string bytes(input);
    if (setup & 4 && !input.empty())
        while (bytes.size() < 70000) bytes += input;
    input = bytes;
    dir.writeFile("teksti.txt", input);

    console::TextFile file;
    file.openRead(files, "TEKSTI.TXT", utf8 ? console::TextEncoding::Cp437OrUtf8 : console::TextEncoding::Cp437);
    std::vector<std::string> lines;
    // Each step takes at least one byte or ends, so this bounds the loop.
    for (std::size_t steps = 0; !file.endOfFile(); ++steps) {
        if (steps > 4 * input.size() + 4) std::abort();
        std::size_t pick = steps % 3;
        if (!mixed || pick == 0) {
            std::string line = file.readLine(capacity);
            if (line.size() > static_cast<std::size_t>(capacity)) std::abort();
            for (char c : line)
                if (endsLine(static_cast<std::uint8_t>(c))) std::abort();
            lines.push_back(std::move(line));
        } else if (pick == 1) {
            std::string text = file.readText(capacity);
            if (text.size() > static_cast<std::size_t>(capacity)) std::abort();
            if (capacity > 0 && text.empty() && !file.endOfLine()) std::abort();
            if (text.empty()) file.readChar();
        } else {
            bool atEnd = file.endOfLine();
            if (atEnd != endsLine(file.readChar())) std::abort();
        }
    }
    if (file.readChar() != ctrlZ || file.readChar() != ctrlZ) std::abort();  // Ctrl+Z stays the next byte
    file.close();
    if (!utf8 && !mixed && lines != referenceLines(input, static_cast<std::size_t>(capacity))) std::abort();
    return 0;
}
