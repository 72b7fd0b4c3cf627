// The reader's entry: the file named on the command line or the manual, its existence test
// and messages, loading its lines, and the closing lines once the page ends.
#include <string>

#include "console/code_page.h"
#include "console/dos_files.h"
#include "console/run_error.h"
#include "revoza/reader.h"

namespace revoza {

using console::cp437;

namespace {
constexpr std::string_view defaultFileName = "salvari.txt";
}

std::string commandLineArgument(std::span<const char* const> arguments) {
    std::string commandLine;
    for (const char* argument : arguments) {
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += argument;
    }
    // Converted before the argument is cut, so that each letter counts as one character.
    std::string bytes = console::utf8ToCp437(commandLine);
    auto above = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    std::size_t start = 0;
    while (start < bytes.size() && !above(bytes[start])) ++start;
    std::size_t end = start;
    while (end < bytes.size() && above(bytes[end])) ++end;
    return bytes.substr(start, end - start);
}

void Reader::run(std::string_view argument) {
    readerFileName.assign(argument.empty() ? defaultFileName : argument);
    loadTextFile();
    console.textColor(4);
    console.textBackground(3);
    console.clrScr();
    barRow = 1;
    drawReaderBar();
    barRow = 23;
    drawReaderBar();
    runReader();
    console.textMode(3);
    console.writeLine();
    console.write("Revoza v1.0");
    console.write(std::string(32, ' '));
    console.writeLine(cp437("Kiitos, että luit ohjeet!"));
    console.writeLine();
}

void Reader::loadTextFile() {
    // Each message goes out at the shell's cursor, since the screen has not been taken yet,
    // and its number is the exit code, so that a script can tell it from a normal end.
    const int status = files.existenceTest(readerFileName);
    if (status == 8) {
        console.writeLine(cp437("Virhe(2): Muisti ei riitä!"));
        throw console::ProgramEnd{2};
    }
    if (status == 10) {
        console.writeLine(cp437("Virhe(3): Väärä ympäristö"));
        throw console::ProgramEnd{3};
    }
    if (status > 1) {
        console.writeLine();
        console.write(cp437("Virhe(1): En löydä "));
        console.write(readerFileName);
        console.writeLine(" -tiedostoa");
        console.writeLine(cp437("KÄYTÄ:    revoza.exe teksti.txt      "));
        throw console::ProgramEnd{1};
    }
    console::TextFile file;
    file.openRead(files, readerFileName, console::TextEncoding::Cp437OrUtf8);
    int n = 1;
    file.readLine(readerLines[1]);
    do {
        ++n;
        file.readLine(readerLines[n]);
    } while (!file.endOfFile() && n < maxReaderLines);
    file.close();
    readerLineCount = static_cast<std::int16_t>(n);
    console.setBreakCheck(false);
}

}  // namespace revoza
