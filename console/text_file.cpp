// Text files: read in chunks (a line ends at CR LF, CR or LF; Ctrl+Z ends the file), written
// through a buffer with CR LF line ends, in place or through a temporary that replaces the
// file when complete; UTF-8 written by modern editors read as code page 437.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "code_page.h"
#include "dos_files.h"
#include "dos_files_detail.h"
#include "dos_files_system.h"

namespace console {

namespace {

constexpr char ctrlZ = 26;
// Bytes after the first non-ASCII byte that judge whether a file is UTF-8.
constexpr std::size_t judgeWindow = 4096;

enum class Mode { Closed, Reading, Writing };
enum class Decoding { Undecided, Cp437, Utf8 };

// The PC shows these bytes as symbols (• ◘ ◙ ♪ →), but in a text they beep, move the
// cursor or end the line or the file: a UTF-8 symbol must not turn into one of them.
bool actsInText(std::uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13 || byte == ctrlZ; }

// True unless the bytes hold something that is not UTF-8; a sequence cut by the end of what
// has been read so far counts as UTF-8 while more of the file follows.
bool judgeUtf8(std::string_view bytes, bool moreFollows) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        auto decoded = decodeUtf8(bytes, pos);
        if (!decoded) return moreFollows && bytes.size() - pos < 4;
        pos += decoded->length;
    }
    return true;
}

// The length of the ASCII run that starts the bytes, eight bytes at a time.
std::size_t asciiPrefix(std::string_view bytes) {
    std::size_t pos = 0;
    for (std::uint64_t word; pos + sizeof word <= bytes.size(); pos += sizeof word) {
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if (word & 0x8080808080808080u) break;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
    return pos;
}

bool endsLine(char c) { return c == '\r' || c == '\n' || c == ctrlZ; }

// The first CR, LF or Ctrl+Z in [from, end), or end. The window doubles, so a line end
// close by costs little and one a gigabyte away is found by memchr at memory speed.
const char* findLineStop(const char* from, const char* end) {
    for (std::ptrdiff_t window = 256; from < end; window *= 2) {
        const char* limit = end - from > window ? from + window : end;
        const char* stop = limit;
        for (char c : {'\n', '\r', ctrlZ})
            if (auto* hit = static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(stop - from)))) stop = hit;
        if (stop != limit) return stop;
        from = limit;
    }
    return end;
}

}  // namespace

struct TextFile::State {
    detail::FileHandle fd = detail::noFile;
    Mode mode = Mode::Closed;
    std::string name;

    Decoding decoding = Decoding::Cp437;
    std::string raw;       // bytes read and not yet decoded
    std::string text;      // decoded code page 437 text; text[pos] is the next byte
    std::size_t pos = 0;
    bool endOfData = false;  // the system has no more bytes
    bool atStart = true;     // nothing decoded yet: a byte order mark may stand here

    std::string out;  // written, not yet sent to the system
    std::filesystem::path temporary;  // a replacement's text, renamed to `target` on close
    std::filesystem::path target;

    void readChunk(const Place& where) {
        std::size_t have = raw.size();
        raw.resize(have + detail::chunkSize);
        std::size_t got = detail::readSome(fd, raw.data() + have, detail::chunkSize, name, where);
        raw.resize(have + got);
        if (got == 0) endOfData = true;
    }

    // Moves what can be decoded from `raw` to `text`. The encoding is decided at the first
    // byte above ASCII, from the text buffered after it, so a huge file is never read whole.
    void decode(const Place& where) {
        if (decoding == Decoding::Undecided) {
            std::size_t first = asciiPrefix(raw);
            if (first == raw.size()) {
                take(raw.size());
                return;
            }
            while (!endOfData && raw.size() - first < judgeWindow) readChunk(where);
            decoding = judgeUtf8(std::string_view(raw).substr(first), !endOfData) ? Decoding::Utf8 : Decoding::Cp437;
        }
        if (decoding == Decoding::Cp437) {
            take(raw.size());
            return;
        }
        std::size_t at = 0;
        while (at < raw.size()) {
            if (std::size_t run = asciiPrefix(std::string_view(raw).substr(at))) {
                text.append(raw, at, run);
                at += run;
                continue;
            }
            auto decoded = decodeUtf8(raw, at);
            if (!decoded && !endOfData && raw.size() - at < 4) break;  // cut by the chunk's end
            if (!decoded) {
                text += raw[at++];
                continue;
            }
            at += decoded->length;
            if (decoded->value == 0xFEFF && atStart && text.empty()) continue;
            auto cp = unicodeToCp437(decoded->value);
            text += cp && !actsInText(*cp) ? static_cast<char>(*cp) : '?';
        }
        raw.erase(0, at);
        atStart = false;
    }

    void take(std::size_t count) {
        if (text.empty() && count == raw.size()) {
            text.swap(raw);  // the common case, without a copy
            raw.clear();
        } else {
            text.append(raw, 0, count);
            raw.erase(0, count);
        }
        atStart = false;
    }

    // True when text[pos] holds the next byte; false at the end of the data.
    bool fill(const Place& where) {
        while (pos >= text.size()) {
            if (endOfData && raw.empty()) return false;
            text.clear();
            pos = 0;
            if (!endOfData) readChunk(where);
            decode(where);
        }
        return true;
    }

    void requireReading(const Place& where) {
        if (mode == Mode::Closed) detail::raiseNotOpen(name, where);
        if (mode != Mode::Reading) raiseRunError(104, name, "the file is not open for reading", where);
    }

    void requireWriting(const Place& where) {
        if (mode == Mode::Closed) detail::raiseNotOpen(name, where);
        if (mode != Mode::Writing) raiseRunError(105, name, "the file is not open for writing", where);
    }

    void flush(const Place& where) {
        std::string bytes = std::exchange(out, std::string());
        detail::writeAll(fd, bytes, name, where);
    }

    void append(std::string_view bytes, const Place& where) {
        requireWriting(where);
        out += bytes;
        if (out.size() >= detail::chunkSize) flush(where);
    }

    // The characters before the line end, Ctrl+Z or the end, at most `capacity`; stops at
    // the capacity when `skipRest` is false, else passes over the rest of the line.
    std::string lineText(int capacity, bool skipRest, const Place& where) {
        requireReading(where);
        std::string line;
        auto limit = static_cast<std::size_t>(capacity < 0 ? 0 : capacity);
        while (fill(where)) {
            bool full = line.size() == limit;
            if (full && !skipRest) break;
            const char* from = text.data() + pos;
            const char* end = text.data() + text.size();
            const char* until = full ? end : from + std::min(limit - line.size(), static_cast<std::size_t>(end - from));
            const char* stop = findLineStop(from, until);
            if (!full) line.append(from, stop);
            pos += static_cast<std::size_t>(stop - from);
            if (stop < end && endsLine(*stop)) break;
        }
        return line;
    }

    void reset() {
        detail::closeQuietly(fd);
        if (!temporary.empty()) detail::removeQuietly(temporary);
        *this = State{};
    }
};

TextFile::TextFile() : state(std::make_unique<State>()) {}

// A file still open is closed without writing out its buffer, as a program that stops on a
// run-time error loses it; a replacement not yet in place is removed.
TextFile::~TextFile() { state->reset(); }

void TextFile::openRead(const FileSystem& files, std::string_view dosName, TextEncoding encoding, Place where) {
    state->reset();
    state->name = dosName;
    state->fd = detail::openNamedForReading(files.workingDirectory(), dosName, where);
    state->mode = Mode::Reading;
    state->decoding = encoding == TextEncoding::Cp437OrUtf8 ? Decoding::Undecided : Decoding::Cp437;
}

void TextFile::create(const FileSystem& files, std::string_view dosName, Place where) {
    state->reset();
    state->name = dosName;
    detail::Location location = detail::locate(files.workingDirectory(), dosName);
    if (location.failure != 0) raiseRunError(location.failure, dosName, location.reason, where);
    state->fd = detail::createForWriting(location.path, dosName, where);
    state->mode = Mode::Writing;
}

void TextFile::createReplacing(const FileSystem& files, std::string_view dosName, Place where) {
    state->reset();
    state->name = dosName;
    detail::Location location = detail::locate(files.workingDirectory(), dosName);
    if (location.failure != 0) raiseRunError(location.failure, dosName, location.reason, where);
    auto permissions = detail::replaceableFile(location.path, dosName, where);
    state->fd = detail::createTemporaryBeside(location.path, permissions, state->temporary, dosName, where);
    state->mode = Mode::Writing;
    state->target = std::move(location.path);
}

std::string TextFile::readLine(int capacity, Place where) {
    State& s = *state;
    std::string line = s.lineText(capacity, true, where);
    if (s.fill(where) && s.text[s.pos] == '\r') {
        ++s.pos;
        if (s.fill(where) && s.text[s.pos] == '\n') ++s.pos;
    } else if (s.fill(where) && s.text[s.pos] == '\n') {
        ++s.pos;
    }
    return line;
}

std::string TextFile::readText(int capacity, Place where) { return state->lineText(capacity, false, where); }

// Ctrl+Z is where reading stops: it is returned and stays the next byte.
std::uint8_t TextFile::readChar(Place where) {
    State& s = *state;
    s.requireReading(where);
    if (!s.fill(where)) return ctrlZ;
    char c = s.text[s.pos];
    if (c != ctrlZ) ++s.pos;
    return static_cast<std::uint8_t>(c);
}

bool TextFile::endOfLine(Place where) {
    State& s = *state;
    s.requireReading(where);
    return !s.fill(where) || endsLine(s.text[s.pos]);
}

bool TextFile::endOfFile(Place where) {
    State& s = *state;
    s.requireReading(where);
    return !s.fill(where) || s.text[s.pos] == ctrlZ;
}

void TextFile::write(std::string_view cp437, Place where) { state->append(cp437, where); }

void TextFile::writeChar(std::uint8_t byte, Place where) {
    char c = static_cast<char>(byte);
    state->append(std::string_view(&c, 1), where);
}

void TextFile::writeNumber(long number, Place where) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    state->append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), where);
}

void TextFile::writeLine(Place where) { state->append("\r\n", where); }

DateTime TextFile::timeStamp() const { return detail::modificationTime(state->fd); }

void TextFile::close(Place where) {
    State& s = *state;
    if (s.mode == Mode::Closed) detail::raiseNotOpen(s.name, where);
    const bool replacing = !s.temporary.empty();
    try {
        if (s.mode == Mode::Writing) s.flush(where);
        // A replacement is on the disk before it takes the old file's place.
        if (replacing) detail::syncFile(s.fd, s.name, where);
        detail::closeFile(std::exchange(s.fd, detail::noFile), s.name, where);
        if (replacing) {
            detail::replaceableFile(s.target, s.name, where);
            detail::replaceFile(s.temporary, s.target, s.name, where);
            s.temporary.clear();
        }
    } catch (...) {
        s.reset();
        throw;
    }
    s.mode = Mode::Closed;
}

}  // namespace console
