/*
 * Turns a folder named on the command line into a game folder and a data folder, and words refused
 * arguments the same way in every program. FindDataFolder decides by what the folder holds: a data
 * entry inside, its own name being data, files of a data folder under another name, or else a
 * data/ that is not there. FindGameFolder and FindWorld call it and add refusals of their own.
 * Every filesystem call takes an error_code, so a failed look becomes a one-line problem instead
 * of an exception.
 */
#include "arguments/program_arguments.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>

#include "console/console.h"
#include "stages/stages.h"

namespace dravenmoor::arguments {

namespace {

namespace fs = std::filesystem;

// Files that only a data folder holds: the world's, the game's own lists
// and news, and the lock of a run.
bool IsDataFile(const std::string& upper) {
    // Names are compared upper-cased, and any file ending in .LOC also marks a data folder.
    static const std::set<std::string> others = {"USERS.DAT", "USERS.HND", "NEWS.TDY", "NEWS.YST", ".DRAVENMOOR-LOCK"};
    for (const std::string& name : WorldFileNames())
        if (upper == upper_case(name)) return true;
    return others.count(upper) > 0 || upper.ends_with(".LOC");
}

bool IsWorldFile(const std::string& upper) {
    for (const std::string& name : WorldFileNames())
        if (upper == upper_case(name)) return true;
    return false;
}

// Whether a name of the folder passes the test, its names matched without
// regard to case as the game matches them; error: why it could not be
// listed.
template <typename Test>
bool Holds(const fs::path& folder, Test test, std::error_code& error) {
    // The loop stops at the first listing error and returns false with that error set, so a caller
    // must check the error before trusting a false.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (test(upper_case(entry->path().filename().string()))) return true;
    return false;
}

// Whether a look failed because nothing is there by that name (or a part
// of the path is no folder), not because it could not be made.
bool NotThere(const std::error_code& error) {
    // A missing path is not a failure of the look itself: the callers go on, and the is_directory
    // or exists check after it gives the answer.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

std::string WorldFilesInWords() {
    std::string words;
    const std::vector<std::string>& names = WorldFileNames();
    // At most three names are shown, always followed by "...": with names A, B, C and D it gives
    // "A, B, C, ...".
    for (size_t i = 0; i < 3 && i < names.size(); ++i) words += names[i] + ", ";
    return words + "...";
}

}  // namespace

int Refuse(const std::string& program, const std::string& why, const std::string& usage) {
    std::cerr << program << ": " << why << "\n" << usage << "(" << program << " --help tells more)\n";
    return 2;
}

std::string NoOption(const std::string& program, const std::string& option) {
    return option + " is no option of " + program;
}

std::string NeedsValue(const std::string& option, const std::string& what) { return option + " needs " + what; }

std::string NotTaken(const std::string& option, const std::string& what, const std::string& value) {
    return option + " takes " + what + ", not " + (value.empty() ? "nothing" : value);
}

bool WholeNumber(const std::string& text, int& value) {
    // Signs and blanks are rejected here; from_chars then rejects overflow, so "99999999999" fails
    // with result_out_of_range.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

DataFolder FindDataFolder(const std::string& given) {
    std::error_code error;
    const fs::file_status status = fs::status(given, error);
    // A path that does not exist gets past this check, and the next line reports it as no folder.
    if (error && !NotThere(error)) return {"", "", given + " cannot be looked at (" + error.message() + ")"};
    if (!fs::is_directory(status)) return {"", "", given + " is no folder"};
    const fs::path folder(given);
    // A data/ of any kind counts: the game itself tells a data/ that is no
    // folder.
    const fs::file_status data = fs::symlink_status(folder / "data", error);
    if (error && !NotThere(error))
        return {"", "", (folder / "data").string() + " cannot be looked at (" + error.message() + ")"};
    if (fs::exists(data)) return {given, (folder / "data").string(), ""};
    fs::path full = fs::absolute(folder, error).lexically_normal();
    // Normalising "/g/data/" leaves an empty filename, and taking the parent gives "/g/data", so
    // the next line puts the game in "/g".
    if (full.has_parent_path() && full.filename().empty()) full = full.parent_path();
    if (full.filename() == "data") return {full.parent_path().string(), given, ""};
    // A hit here leaves game empty, and FindGameFolder refuses exactly that case.
    if (Holds(folder, IsDataFile, error)) return {"", given, ""};
    if (error) return {"", "", given + " cannot be looked into (" + error.message() + ")"};
    // Fallback: a data/ that may be missing, which FindWorld reports as holding no world.
    return {given, (folder / "data").string(), ""};
}

DataFolder FindGameFolder(const std::string& given) {
    DataFolder found = FindDataFolder(given);
    if (found.problem.empty() && found.game.empty())
        found.problem = given + " is a data folder, but the game plays only on one named data: give a folder that"
                                " holds it as data/";
    return found;
}

DataFolder FindWorld(const std::string& given) {
    DataFolder found = FindDataFolder(given);
    if (!found.problem.empty()) return found;
    std::error_code error;
    const fs::file_status status = fs::status(found.data, error);
    if (error && !NotThere(error)) {
        found.problem = found.data + " cannot be looked at (" + error.message() + ")";
        return found;
    }
    if (!fs::is_directory(status)) {
        found.problem = given + " holds no world and no data folder: give the game's data folder (such as data/ of"
                                " the game's sources) or the folder that holds it";
        return found;
    }
    // Even one world file is enough to accept the folder as a world.
    if (Holds(found.data, IsWorldFile, error)) return found;
    if (error)
        found.problem = found.data + " cannot be looked into (" + error.message() + ")";
    else
        found.problem = found.data + " holds no world (none of " + WorldFilesInWords() +
                        "): give the game's data folder or the folder that holds it";
    return found;
}

}  // namespace dravenmoor::arguments
