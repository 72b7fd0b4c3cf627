// Files the DOS way on a Unix file system: DOS names ("\" separators, letter case ignored)
// resolved in a working directory, text files and record files, and their failure numbers.
// Every operation but the existence test and the time stamp raises RunError on failure,
// naming the place of the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "clock.h"
#include "run_error.h"
#include "short_string.h"

namespace console {

using Place = std::source_location;

class FileSystem {
public:
    explicit FileSystem(std::filesystem::path workingDirectory);

    // 0 when an entry of any kind exists under the name, 2 when the name is missing,
    // 3 when a directory on the way is missing, 8 when the system lacks the memory to look,
    // 10 when the working directory itself is gone.
    int existenceTest(std::string_view dosName) const;
    // The path a DOS name stands for: each component matched ignoring letter case, a new
    // component spelt as the program spells it; code page 437 bytes become UTF-8. Empty
    // when the name names no file inside the working directory ("..\x" from its top).
    std::filesystem::path resolve(std::string_view dosName) const;
    void deleteFile(std::string_view dosName, Place where = Place::current()) const;
    const std::filesystem::path& workingDirectory() const { return root; }

private:
    std::filesystem::path root;
};

enum class TextEncoding {
    Cp437,
    // A file a person may have written in a modern editor: read as the code page 437 text
    // it spells when it is UTF-8 with a multibyte character, else as code page 437.
    Cp437OrUtf8,
};

class TextFile {
public:
    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void openRead(const FileSystem& files, std::string_view dosName, TextEncoding encoding = TextEncoding::Cp437,
                  Place where = Place::current());
    // Creates the file or empties an existing one.
    void create(const FileSystem& files, std::string_view dosName, Place where = Place::current());
    // As create, but the text goes to a temporary file beside the named one, which close()
    // renames over it: a failure on the way leaves an earlier file as it was and removes the
    // temporary. A directory, a read-only file or anything but a plain file there is 5.
    void createReplacing(const FileSystem& files, std::string_view dosName, Place where = Place::current());

    // The characters up to the next line end (CR LF, CR or LF) or Ctrl+Z or the end, at most
    // capacity of them; then on past the rest of the line and its end.
    std::string readLine(int capacity, Place where = Place::current());
    template <int N>
    void readLine(ShortString<N>& into, Place where = Place::current()) {
        into.assign(readLine(N, where));
    }
    // As readLine, without moving past the line end.
    std::string readText(int capacity, Place where = Place::current());
    // The next byte, CR and LF included; 26 at the end.
    std::uint8_t readChar(Place where = Place::current());
    // Next byte CR, LF or 26, or at the end.
    bool endOfLine(Place where = Place::current());
    // Next byte 26, or at the end.
    bool endOfFile(Place where = Place::current());

    void write(std::string_view cp437, Place where = Place::current());
    void writeChar(std::uint8_t byte, Place where = Place::current());
    void writeNumber(long number, Place where = Place::current());
    // CR LF.
    void writeLine(Place where = Place::current());

    // Modification time in local time, seconds rounded down to even.
    DateTime timeStamp() const;
    // Writes out buffered output and closes.
    void close(Place where = Place::current());

private:
    struct State;
    std::unique_ptr<State> state;
};

class RecordFile {
public:
    RecordFile();
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // An existing file, opened for reading only, at its first record.
    void open(const FileSystem& files, std::string_view dosName, std::size_t recordSize,
              Place where = Place::current());
    // Reads the next record into `record` (recordSize bytes); failure 100 when fewer are left.
    void read(std::span<char> record, Place where = Place::current());
    // Read position at or past the file's size.
    bool endOfFile() const;
    DateTime timeStamp() const;
    void close(Place where = Place::current());

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace console
