// Command-line front of the data tool: each command reads everything first, reports every
// finding, and writes only when nothing is wrong.
#include "commands.h"

#include "database_check.h"
#include "folder_io.h"
#include "init_folder.h"
#include "source_format.h"
#include "text_convert.h"

namespace tools {

namespace {

// Goes to out with exit code 0 for --help and to err with 2 for a wrong command line. The forms
// listed here have to match the argument counts tested in runTool.
constexpr std::string_view usage =
    "usage: salvari-data build <source> <folder>   source -> <folder>/data (index and tip files)\n"
    "       salvari-data dump <folder> <source>    a database back to its source\n"
    "       salvari-data check <folder>            report faults and what the programs cut\n"
    "       salvari-data text <in.utf8> <out>      UTF-8 text -> code page 437, CR LF\n"
    "       salvari-data init <folder>             a working folder with the installed sample\n"
    "       salvari-data --help | --version\n"
    "More in salvari-data(1).\n";

// Prints the findings; true when any is a fault.
bool report(const std::vector<Finding>& findings, std::ostream& to) {
    // Warnings are printed along with faults but do not affect the result, so a command goes on
    // after them.
    for (const Finding& finding : findings) to << describe(finding) << '\n';
    return faultCount(findings) > 0;
}

std::string readSource(const std::string& path) {
    auto bytes = readFile(path);
    // Only a missing file ends here, and runTool turns it into exit code 2. An empty file is
    // passed on, and the parser then reports that it holds no games.
    if (!bytes) throw ToolError(path + ": no such file");
    return *bytes;
}

int build(const std::string& sourcePath, const std::string& folder, std::ostream& out, std::ostream& err) {
    ParsedSource parsed = parseSource(readSource(sourcePath), sourcePath);
    // Has to come before any encoding: the encoders below rely on names, lines and the number of
    // games being within their limits.
    if (report(parsed.findings, err)) {
        err << "salvari-data: " << faultCount(parsed.findings) << " faults in " << sourcePath << "; nothing written\n";
        return 1;
    }
    const Database& database = parsed.database;
    // The whole data folder is put together in memory first, so replaceDataFolder gets the
    // complete set in one call.
    std::vector<NamedFile> files{{std::string(indexFileName), encodeIndex(database)}};
    for (std::size_t g = 1; g <= database.games.size(); ++g)
        files.emplace_back(tipFileName(static_cast<int>(g)), encodeTipFile(database.games[g - 1].tipLines));
    replaceDataFolder(folder, files);
    out << "built " << database.games.size() << " games into " << findEntry(folder, dataFolderName).string() << '\n';
    return 0;
}

int check(const std::string& folder, std::ostream& out) {
    std::vector<Finding> findings = checkDatabase(readDatabaseFiles(folder));
    // The findings are the result of this command, so they go to out, while the other commands
    // send them to err.
    report(findings, out);
    int faults = faultCount(findings);
    // For example, three findings with one fault print "faults: 1, warnings: 2" and give exit code
    // 1. Faults are counted among the findings, so the subtraction cannot go below zero.
    out << "faults: " << faults << ", warnings: " << findings.size() - static_cast<std::size_t>(faults) << '\n';
    return faults > 0 ? 1 : 0;
}

int dump(const std::string& folder, const std::string& sourcePath, std::ostream& out, std::ostream& err) {
    DatabaseFiles files = readDatabaseFiles(folder);
    std::vector<Finding> findings = checkDatabase(files);
    Database database;
    // Decoding is tried only on files that passed the check, and it can add findings of its own,
    // such as a zero byte inside a tip line. That is why report waits until after it: one call
    // covers both sources, and a fault from either stops the dump before sourcePath is touched.
    if (faultCount(findings) == 0) database = decodeDatabase(files, findings);
    if (report(findings, err)) {
        err << "salvari-data: " << faultCount(findings) << " faults in " << folder << "; nothing written\n";
        return 1;
    }
    replaceFile(sourcePath, formatSource(database));
    out << "dumped " << database.games.size() << " games into " << sourcePath << '\n';
    return 0;
}

int text(const std::string& inPath, const std::string& outPath, std::ostream& err) {
    ConvertedText converted = convertText(readSource(inPath), inPath);
    // Success prints nothing, which is why this command takes no out stream.
    if (report(converted.findings, err)) {
        err << "salvari-data: " << faultCount(converted.findings) << " faults in " << inPath << "; nothing written\n";
        return 1;
    }
    replaceFile(outPath, converted.bytes);
    return 0;
}

}  // namespace

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::filesystem::path& executable) {
    // The flush forces buffered text out, so that a failed write, for instance to a full disk,
    // shows up as exit code 1 instead of being lost.
    if (args.size() == 1 && args[0] == "--help") return (out << usage).flush() ? 0 : 1;
    if (args.size() == 1 && args[0] == "--version") return (out << "salvari-data " PACKAGE_VERSION "\n").flush() ? 0 : 1;
    try {
        // The sizes count the command word itself. A known command with the wrong number of
        // arguments matches no line here and falls through to the usage text.
        if (args.size() == 3 && args[0] == "build") return build(args[1], args[2], out, err);
        if (args.size() == 3 && args[0] == "dump") return dump(args[1], args[2], out, err);
        if (args.size() == 2 && args[0] == "check") return check(args[1], out);
        if (args.size() == 3 && args[0] == "text") return text(args[1], args[2], err);
        if (args.size() == 2 && args[0] == "init") return initFolder(executable, args[1], out, err);
    } catch (const ToolError& e) {
        err << "salvari-data: " << e.what() << '\n';
        return 2;
    }
    err << usage;
    return 2;
}

}  // namespace tools
