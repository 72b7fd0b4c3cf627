// LPT1 on Windows: by default the user's default printer through the spooler (one RAW
// document per printout); a command started for each printout with it on its standard
// input, never through cmd.exe; or a path, a file or a port such as \\.\LPT1.
#include <windows.h>
#include <winspool.h>

#include <array>
#include <optional>
#include <utility>

#include "code_page.h"
#include "printer_system.h"
#include "windows_system.h"

namespace console::detail {

namespace {

std::string reasonFor(std::string_view what, DWORD error) {
    return std::string(what) + ": " + windows::errorText(error);
}

// WriteFile until every byte is written; 0 or the error.
DWORD writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) return GetLastError();
        bytes.remove_prefix(wrote);
    }
    return 0;
}

// A file that collects the printouts, or a port: a name in the device space (\\.\LPT1) is
// never created, so a port that is not there is reported rather than replaced by a file.
class PathPrinter final : public Printer {
public:
    explicit PathPrinter(std::string target) : path(std::move(target)) {}
    ~PathPrinter() override {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }

    void write(std::string_view bytes, Place where) override {
        if (handle == INVALID_HANDLE_VALUE) open(where);
        if (DWORD error = writeAll(handle, bytes); error != 0) raiseRunError(160, printerName, reasonFor(path, error), where);
    }
    void endJob(Place) override {}

private:
    void open(const Place& where) {
        bool device = path.starts_with("\\\\.\\");
        handle = CreateFileW(windows::widen(path).c_str(), device ? GENERIC_WRITE : FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, device ? OPEN_EXISTING : OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) raiseRunError(152, printerName, reasonFor(path, GetLastError()), where);
    }

    std::string path;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

// The user's default printer: each printout one document of the RAW type, so the bytes
// reach the printer unchanged.
class SpoolerPrinter final : public Printer {
public:
    ~SpoolerPrinter() override {
        if (printer) {
            EndPagePrinter(printer);
            EndDocPrinter(printer);
            ClosePrinter(printer);
        }
    }

    void write(std::string_view bytes, Place where) override {
        if (!printer) start(where);
        DWORD wrote = 0;
        if (!WritePrinter(printer, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &wrote) ||
            wrote != bytes.size())
            raiseRunError(160, printerName, reasonFor(name, GetLastError()), where);
    }

    void endJob(Place where) override {
        if (!printer) return;
        HANDLE open = std::exchange(printer, nullptr);
        bool done = EndPagePrinter(open) && EndDocPrinter(open);
        DWORD error = GetLastError();
        ClosePrinter(open);
        if (!done) raiseRunError(160, printerName, reasonFor(name, error), where);
    }

private:
    void start(const Place& where) {
        DWORD size = 0;
        GetDefaultPrinterW(nullptr, &size);
        std::wstring wide(size, L'\0');
        if (size == 0 || !GetDefaultPrinterW(wide.data(), &size))
            raiseRunError(152, printerName, "LPT1 is not set and there is no default printer", where);
        wide.resize(size > 0 ? size - 1 : 0);
        name = windows::narrow(wide);
        HANDLE opened = nullptr;
        if (!OpenPrinterW(wide.data(), &opened, nullptr)) raiseRunError(152, printerName, reasonFor(name, GetLastError()), where);
        std::wstring document = L"salvari";
        std::wstring dataType = L"RAW";
        DOC_INFO_1W info{document.data(), nullptr, dataType.data()};
        if (StartDocPrinterW(opened, 1, reinterpret_cast<BYTE*>(&info)) == 0) {
            DWORD error = GetLastError();
            ClosePrinter(opened);
            raiseRunError(152, printerName, reasonFor(name, error), where);
        }
        if (!StartPagePrinter(opened)) {
            DWORD error = GetLastError();
            EndDocPrinter(opened);
            ClosePrinter(opened);
            raiseRunError(152, printerName, reasonFor(name, error), where);
        }
        printer = opened;
    }

    std::string name;
    HANDLE printer = nullptr;
};

bool isFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The program a command names: a name with a directory as it stands, else the first match
// on PATH, with .exe or .com added when the name has no extension. The working directory
// is not searched, so a program in the tips folder never runs in place of the one meant;
// batch files need "cmd /c", which is then the user's explicit choice.
std::optional<std::wstring> findProgram(const std::wstring& program) {
    bool hasExtension = program.find_last_of(L'.') != std::wstring::npos &&
                        program.find_last_of(L'.') > program.find_last_of(L"\\/:") + 1;
    std::array<std::wstring, 2> extensions = {L".exe", L".com"};
    auto tryName = [&](const std::wstring& base) -> std::optional<std::wstring> {
        if (hasExtension) return isFile(base) ? std::optional(base) : std::nullopt;
        for (const auto& extension : extensions)
            if (isFile(base + extension)) return base + extension;
        return std::nullopt;
    };
    if (program.find_first_of(L"\\/:") != std::wstring::npos) return tryName(program);
    std::wstring path = windows::widen(windows::environmentValue("PATH"));
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t stop = std::min(path.find(L';', start), path.size());
        std::wstring dir = path.substr(start, stop - start);
        start = stop + 1;
        if (dir.size() >= 2 && dir.front() == L'"' && dir.back() == L'"') dir = dir.substr(1, dir.size() - 2);
        if (dir.empty()) continue;
        if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
        if (auto found = tryName(dir + program)) return found;
    }
    return std::nullopt;
}

// One word of a command line as the C run-time's argument parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& word) {
    if (!line.empty()) line += L' ';
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// What a program wrote, as UTF-8: its own UTF-8, or the console's code page.
std::string outputText(std::string_view bytes) {
    if (looksLikeUtf8(bytes)) return std::string(bytes);
    int length = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return windows::narrow(wide);
}

// A command started for each printout; its output (a spooler's request number, its
// complaints) goes to a temporary file, never to the program's screen, and its first line
// explains a failed printout.
class CommandPrinter final : public Printer {
public:
    explicit CommandPrinter(std::vector<std::string> words) : argv(std::move(words)) {}
    ~CommandPrinter() override {
        if (process) finish();
    }

    void write(std::string_view bytes, Place where) override {
        if (!process) start(where);
        if (DWORD error = writeAll(input, bytes); error != 0) {
            std::string said = finish();
            raiseRunError(160, printerName, argv[0] + ": " + (said.empty() ? windows::errorText(error) : said), where);
        }
    }

    void endJob(Place where) override {
        if (!process) return;
        DWORD status = 0;
        std::string said = finish(&status);
        if (status == 0) return;
        std::string reason = argv[0] + " ended with status " + std::to_string(status);
        if (!said.empty()) reason += ": " + said;
        raiseRunError(160, printerName, reason, where);
    }

private:
    void start(const Place& where) {
        auto program = findProgram(windows::widen(argv[0]));
        if (!program) raiseRunError(152, printerName, "cannot start " + argv[0] + ": not found on PATH", where);
        std::wstring commandLine;
        appendQuoted(commandLine, *program);
        for (std::size_t i = 1; i < argv.size(); ++i) appendQuoted(commandLine, windows::widen(argv[i]));

        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0))
            raiseRunError(152, printerName, reasonFor(argv[0], GetLastError()), where);
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
        wchar_t folder[MAX_PATH + 1];
        wchar_t file[MAX_PATH + 1];
        HANDLE captured = INVALID_HANDLE_VALUE;
        if (GetTempPathW(MAX_PATH + 1, folder) != 0 && GetTempFileNameW(folder, L"lpt", 0, file) != 0)
            captured = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                   nullptr);
        if (captured == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            CloseHandle(readEnd);
            CloseHandle(writeEnd);
            raiseRunError(152, printerName, reasonFor("a temporary file", error), where);
        }

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
        startup.hStdOutput = captured;
        startup.hStdError = captured;
        PROCESS_INFORMATION started{};
        // No console for it: it cannot draw over the program's screen or read its keys.
        BOOL ok = CreateProcessW(program->c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &started);
        DWORD error = GetLastError();
        CloseHandle(readEnd);
        if (!ok) {
            CloseHandle(writeEnd);
            CloseHandle(captured);
            raiseRunError(152, printerName, "cannot start " + argv[0] + ": " + windows::errorText(error), where);
        }
        CloseHandle(started.hThread);
        process = started.hProcess;
        input = writeEnd;
        output = captured;
    }

    // Ends the printout: closes the command's input, waits for it to end and returns the
    // first line of what it said.
    std::string finish(DWORD* status = nullptr) {
        CloseHandle(std::exchange(input, nullptr));
        WaitForSingleObject(process, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess(process, &exitCode);
        CloseHandle(std::exchange(process, nullptr));
        if (status) *status = exitCode;
        std::string said(240, '\0');
        DWORD got = 0;
        SetFilePointer(output, 0, nullptr, FILE_BEGIN);
        if (!ReadFile(output, said.data(), static_cast<DWORD>(said.size()), &got, nullptr)) got = 0;
        said.resize(got);
        CloseHandle(std::exchange(output, nullptr));
        if (auto end = said.find_first_of("\r\n"); end != std::string::npos) said.resize(end);
        return outputText(said);
    }

    std::vector<std::string> argv;
    HANDLE process = nullptr;
    HANDLE input = nullptr;
    HANDLE output = nullptr;
};

}  // namespace

std::unique_ptr<Printer> makePathPrinter(std::string path) { return std::make_unique<PathPrinter>(std::move(path)); }

std::unique_ptr<Printer> makeCommandPrinter(std::vector<std::string> words) {
    return std::make_unique<CommandPrinter>(std::move(words));
}

std::unique_ptr<Printer> makeSpoolerPrinter() { return std::make_unique<SpoolerPrinter>(); }

std::string lpt1Setting() { return windows::environmentValue("LPT1"); }

}  // namespace console::detail
