// The copy behind `salvari-data init`: every target is checked before the first write.
#include "init_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "folder_io.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// From the installed bin/ to the installed sample, as the build computed it for this layout.
constexpr std::string_view sampleFromBin = SAMPLE_FROM_BIN;

// Does not follow a symbolic link, so a link that points nowhere still counts as something that is
// there.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

struct Copy {
    fs::path from;
    fs::path to;
    bool folder;
};

struct Plan {
    std::vector<Copy> copies;      // folders before the files in them
    std::vector<fs::path> taken;   // targets already there
};

// What a working folder needs of the sample; a built sample folder holds the build's own files too.
constexpr std::string_view sampleEntries[] = {"asetus.cfg", "data", "salvari.txt"};

// Where each entry goes. A target is looked up ignoring letter case, as the programs look up
// their files, so that DATA/ receives the tip files and an Asetus.cfg is not doubled.
void planCopy(const fs::path& from, const fs::path& to, Plan& plan) {
    // The search by letter case needs a parent folder to look in; below a folder that is yet to be
    // made, the sample's own spelling is used. With DATA/ present, "data" becomes DATA, and the
    // recursive calls then put the files under that.
    fs::path target = present(to.parent_path()) ? findEntry(to.parent_path(), to.filename().string()) : to;
    if (!fs::is_directory(from)) {
        if (present(target))
            plan.taken.push_back(target);
        else
            plan.copies.push_back({from, target, false});
        return;
    }
    // A file stands where a folder is needed, so nothing below it can be planned.
    if (present(target) && !fs::is_directory(target)) {
        plan.taken.push_back(target);
        return;
    }
    // A folder that exists already is not a conflict: the sample's files are added to it, and only
    // files of the same name count as taken.
    if (!present(target)) plan.copies.push_back({from, target, true});
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(from)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order; sorting makes the copies and the reported conflicts
    // come in the same order on each run.
    std::sort(names.begin(), names.end());
    for (const fs::path& name : names) planCopy(from / name, target / name, plan);
}

// Removes what this run made, the newest first.
void takeBack(const std::vector<fs::path>& made) {
    std::error_code ignored;
    // Newest first, because remove deletes a folder only when it is empty. A folder that has
    // gained other files meanwhile therefore stays, and that error is ignored.
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ignored);
}

// Leaves a word alone when it has only characters that need no quotes. Inside single quotes a
// quote cannot be escaped, so each one closes the string, adds \' and opens it again: it's becomes
// 'it'\''s'. The empty word becomes '', or the shell would drop it.
std::string shellQuoted(const std::string& word) {
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

}  // namespace

// Reads the link that Linux keeps for the running process. On an error the path is empty, and
// findSample then finds nothing.
fs::path runningExecutable() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

std::optional<fs::path> findSample(const fs::path& executable) {
    if (executable.empty()) return std::nullopt;
    fs::path bin = executable.parent_path();
    for (const fs::path& candidate : {bin / sampleFromBin, bin / ".." / "sample"}) {
        // Resolves the ".." in the text alone, so that the path reads well in messages.
        fs::path sample = candidate.lexically_normal();
        std::error_code ignored;
        // A folder with only some of the entries is passed over, and the next candidate gets its
        // turn.
        bool whole = std::all_of(std::begin(sampleEntries), std::end(sampleEntries),
                                 [&](std::string_view entry) { return present(sample / entry); });
        if (whole && fs::is_regular_file(sample / dataFolderName / indexFileName, ignored)) return sample;
    }
    return std::nullopt;
}

// Walks PATH the way a shell does and stops at the first executable match, since that is the one a
// bare name would start.
std::string commandFor(const fs::path& executable, const std::string& program) {
    fs::path beside = executable.parent_path() / program;
    const char* searchPath = std::getenv("PATH");
    std::string_view dirs = searchPath ? searchPath : "";
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        // An empty entry, as in "/bin::/usr/bin", leaves just the program's name, which means the
        // current folder, as it does for a shell. Without a colon, substr takes all that remains.
        fs::path found = fs::path(dirs.substr(0, colon)) / program;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (access(found.string().c_str(), X_OK) != 0) continue;
        std::error_code error;
        // Compares the files and not their paths, so a symbolic link in a PATH folder that leads
        // to the program counts as the same one.
        if (fs::equivalent(found, beside, error)) return program;
        break;  // PATH would start another program of that name
    }
    return shellQuoted(beside.string());
}

// Works in stages: find the sample, plan all copies, stop if any target is taken, then write. Up
// to the end of the planning nothing on disk changes, so those exits have nothing to undo.
int initFolder(const fs::path& executable, const fs::path& folder, std::ostream& out, std::ostream& err) {
    std::optional<fs::path> sample = findSample(executable);
    if (!sample) {
        err << "salvari-data: no sample database installed beside " << executable.string() << " (looked in "
            << (executable.parent_path() / sampleFromBin).lexically_normal().string() << ")\n";
        return 2;
    }
    // Made absolute because the closing message prints a cd command, which should work from any
    // folder.
    fs::path target = fs::absolute(folder).lexically_normal();
    if (present(target) && !fs::is_directory(target)) {
        err << "salvari-data: " << target.string() << ": is a file, not a folder\n";
        return 2;
    }

    Plan plan;
    try {
        for (std::string_view entry : sampleEntries) planCopy(*sample / entry, target / entry, plan);
    } catch (const fs::filesystem_error& e) {
        err << "salvari-data: " << e.path1().string() << ": " << e.code().message() << '\n';
        return 2;
    }
    if (!plan.taken.empty()) {
        // At most ten conflicts are listed; with 13, the line after them says "and 3 more files".
        constexpr std::size_t named = 10;
        for (std::size_t i = 0; i < std::min(named, plan.taken.size()); ++i)
            err << "salvari-data: " << plan.taken[i].string() << ": already there\n";
        if (plan.taken.size() > named) err << "salvari-data: and " << plan.taken.size() - named << " more files\n";
        err << "salvari-data: nothing copied into " << target.string() << "; move those away or choose another folder\n";
        return 1;
    }

    std::vector<fs::path> made;
    try {
        fs::path missing = target;
        std::vector<fs::path> parents;
        // Climbs to the nearest folder that exists. For /a/b/c with only /a there, it collects c
        // and then b, and the loop below makes b before c. They are made one by one so that
        // takeBack knows each of them.
        for (; !present(missing); missing = missing.parent_path()) parents.push_back(missing);
        for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
            fs::create_directory(*it);
            made.push_back(*it);
        }
        for (const Copy& copy : plan.copies) {
            if (copy.folder)
                fs::create_directory(copy.to);
            else
                fs::copy_file(copy.from, copy.to, fs::copy_options::none);  // fails rather than replace
            // Noted only after the step has succeeded: a file that makes copy_file fail by being
            // there already is not in the list and so is not removed.
            made.push_back(copy.to);
        }
    } catch (const fs::filesystem_error& e) {
        takeBack(made);
        // An error from copying carries both paths, one from making a folder only the first. The
        // second is the target, which the user can do something about.
        const fs::path& failed = e.path2().empty() ? e.path1() : e.path2();
        err << "salvari-data: " << failed.string() << ": " << e.code().message() << "; the files copied so far are removed again\n";
        return 2;
    }

    // The "&&" keeps the program from starting in the wrong folder if the cd fails.
    const std::string cd = "cd " + shellQuoted(target.string()) + " && ";
    out << "The sample database is in " << target.string() << ". Start the browser and the manual reader there:\n"
        << "  " << cd << commandFor(executable, "salvari") << '\n'
        << "  " << cd << commandFor(executable, "revoza") << '\n';
    return 0;
}

}  // namespace tools
