// Saving on Windows: a game named like a device saves to a file of that name.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "console/scripted_backend.h"
#include "console/windows_system.h"
#include "export_rig.h"

namespace {

namespace keys = console::keys;
using export_test::ExportRig;

// The bytes of a file read the way no device name can divert (std::ifstream would open the
// device AUX for Aux.txt).
std::string readPlainFile(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(console::windows::extendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(65536, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

TEST(SaveTips, AGameNamedLikeADeviceSavesToAFile) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"Aux Invaders", "Aux.txt"}, {"Con Air", "Con.txt"}, {"Nul Points", "Nul.txt"},
        {"PRN: Paperless", "PRN.txt"}, {"Lpt1 Racer", "Lpt1.txt"}, {"COM9", "COM9.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRig rig({c.name});
        rig.writeTips(1, {"vinkki"});
        rig.run(std::string(keys::enter) + "s" + "x");
        const std::string bytes = readPlainFile(rig.sp.dir.path() / c.file);
        EXPECT_TRUE(bytes.starts_with("Salvari v0.210")) << bytes;
        EXPECT_NE(bytes.find("\r\nvinkki\r\n"), std::string::npos) << bytes;
        EXPECT_EQ(rig.sp.dir.entries(), export_test::sortedNames({c.file, "asetus.cfg", "data", "salvari.tmp"}));
        // The temporary folder's removal would take the name for the device.
        rig.sp.files.deleteFile(c.file);
    }
}

}  // namespace
