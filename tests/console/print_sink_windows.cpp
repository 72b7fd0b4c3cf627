// The printer command of the Windows printer tests: print_sink FILE [STATUS [MESSAGE]]
// appends its standard input to FILE (none is read when FILE is "-"), writes MESSAGE on its
// standard error and exits with STATUS.
#include <windows.h>

#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    if (std::wstring(argv[1]) != L"-") {
        HANDLE file = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 2;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            DWORD wrote = 0;
            WriteFile(file, buffer, got, &wrote, nullptr);
        }
        CloseHandle(file);
    }
    if (argc > 3) {
        std::string message;
        for (const wchar_t* c = argv[3]; *c; ++c) message += static_cast<char>(*c);
        message += "\r\nsecond line\r\n";
        DWORD wrote = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.data(), static_cast<DWORD>(message.size()), &wrote, nullptr);
    }
    return argc > 2 ? _wtoi(argv[2]) : 0;
}
