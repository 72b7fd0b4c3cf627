/*
 * Runs a program body against scripted devices and keeps what it leaves behind: files in a
 * TempDir, printed bytes, captured output and screen text. TempDir resolves relative names through
 * at(), so that writing, reading and listing share one root. ScriptedPlatform::run() replaces out
 * and err on each call, but does not reset the files or the printed bytes between runs.
 */
#include "support/scripted_platform.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "console/code_page.h"

namespace testing_support {

TempDir::TempDir() {
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("salvari-test-" + std::to_string(random()));
        // create_directory gives false for a folder that is already there, so another test's
        // folder is not taken over; the next random number is tried.
        if (std::filesystem::create_directory(candidate)) {
            root = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests take rights away to provoke failures; give them back so that removal works.
    // An iterator that fails to move on stays where it is: the walk stops there.
    std::error_code walking;
    for (auto it = std::filesystem::recursive_directory_iterator(root, walking);
         !walking && it != std::filesystem::recursive_directory_iterator(); it.increment(walking))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    // The walk visits only what lies below root, so root needs its own call.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path TempDir::at(std::string_view relativePath) const {
    // Going through char8_t makes the name UTF-8 whatever the system's narrow encoding is. An
    // absolute path would replace root here.
    return root / std::filesystem::path(std::u8string(relativePath.begin(), relativePath.end()));
}

void TempDir::writeFile(std::string_view relativePath, std::string_view bytes) const {
    auto path = at(relativePath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + std::string(relativePath));
}

std::string TempDir::readFile(std::string_view relativePath) const {
    // A file that cannot be opened reads as an empty string, just like an empty file; exists()
    // tells a missing one apart.
    std::ifstream file(at(relativePath), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool TempDir::exists(std::string_view relativePath) const { return std::filesystem::exists(at(relativePath)); }

std::vector<std::string> TempDir::entries(std::string_view relativePath) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(at(relativePath))) {
        std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void setModificationTime(const std::filesystem::path& file, const console::DateTime& when) {
    std::tm local{};
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    // -1 lets mktime work out whether summer time holds on that date.
    local.tm_isdst = -1;
    auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(at));
}

void RecordingPrinter::write(std::string_view bytes, console::Place where) {
    // Raised before the bytes are added, so printed keeps only the writes that succeeded. failWith
    // is not cleared here, so later writes fail too.
    if (failWith != 0) console::raiseRunError(failWith, "LPT1", "printer failure (test)", where);
    printed += bytes;
}

void RecordingPrinter::endJob(console::Place) { ++jobs; }

int ScriptedPlatform::run(const console::ProgramBody& body) {
    std::ostringstream outStream, errStream;
    int code = console::runProgram("test", platform, body, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return code;
}

std::string ScriptedPlatform::text(int fromX, int toX, int y) const {
    std::string result;
    // Both end columns are included. A glyph may take several UTF-8 bytes, so the length of result
    // is not a column count.
    for (int x = fromX; x <= toX; ++x) console::appendUtf8(result, console::displayGlyph(cell(x, y).ch));
    return result;
}

int failureOf(const std::function<void()>& call) {
    try {
        // Only RunError is turned into a number; other exceptions pass through to the test.
        call();
    } catch (const console::RunError& error) {
        return error.code;
    }
    return 0;
}

std::string everyByte() {
    std::string bytes;
    // The counter is an int because it has to reach 256, which a char cannot hold.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

std::string cp(std::string_view utf8) { return console::utf8ToCp437(utf8); }

}  // namespace testing_support
