// The source tree's own data/ is the shipped world: the game refuses to play
// there, or through a link to it, in its window (and so in the runner's
// screen), while a copy of data/ in a folder of its own (as scripts/play
// makes in play/) plays as before.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "console/console.h"
#include "support/harness.h"
#include "support/virtual_display.h"

using namespace dravenmoor::harness;

namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The names of the files added, removed or changed since the earlier look.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        if (!before.contains(name) || before.at(name) != bytes) names.push_back(name);
    for (const auto& [name, bytes] : before)
        if (!after.contains(name)) names.push_back(name);
    return names;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A copy of the source tree's markers around a copy of the shipped world.
struct SourceTreeCopy {
    SourceTreeCopy() {
        root = folder.path();
        fs::copy(ShippedDataFolder(), root / "data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        WriteFile(root / "CMakeLists.txt", "project(dravenmoor LANGUAGES CXX)\n");
        fs::create_directory(root / "src");
        before = Contents(root);
    }
    GameFolder folder;
    fs::path root;
    std::map<std::string, std::string> before;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool is_source_tree(const std::string& folder) {
    int reason = 0;
    std::string failed;
    return dravenmoor::look_for_source_tree(folder, reason, failed) == dravenmoor::SourceTree::Yes;
}

}  // namespace

TEST(SourceTree, IsToldByTheSourcesBesideData) {
    struct Case {
        const char* name;
        bool cmakeLists, sources, data, expected;
    };
    const Case cases[] = {
        {"the source tree", true, true, true, true},
        {"a copy of data/ alone, as in play/", false, false, true, false},
        {"no data/", true, true, false, false},
        {"no src/", true, false, true, false},
        {"no CMakeLists.txt", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        const fs::path root = folder.path();
        if (!c.data) fs::remove(root / "data");
        if (c.cmakeLists) WriteFile(root / "CMakeLists.txt", "project(dravenmoor)\n");
        if (c.sources) fs::create_directory(root / "src");
        EXPECT_EQ(is_source_tree(folder.path()), c.expected);
    }
    // A folder named CMakeLists.txt is no build file.
    GameFolder odd;
    fs::create_directory(fs::path(odd.path()) / "CMakeLists.txt");
    fs::create_directory(fs::path(odd.path()) / "src");
    EXPECT_FALSE(is_source_tree(odd.path()));

    // The real source tree, only looked at, and a folder whose data/ is a
    // link to it, or that is a link to it itself.
    EXPECT_TRUE(is_source_tree(DRAVENMOOR_SOURCE_DIR));
    GameFolder linked;
    fs::remove_all(fs::path(linked.path()) / "data");
    fs::create_directory_symlink(fs::path(DRAVENMOOR_SOURCE_DIR) / "data", fs::path(linked.path()) / "data");
    EXPECT_TRUE(is_source_tree(linked.path()));
    GameFolder outside;
    fs::create_directory_symlink(DRAVENMOOR_SOURCE_DIR, fs::path(outside.path()) / "tree");
    EXPECT_TRUE(is_source_tree((fs::path(outside.path()) / "tree").string()));
}

// The game in its window says where to play instead, as every refusal of
// the start stands there (started from a desktop, nothing else would be
// seen), changes nothing, and ends at a key, with the status of a game that
// nobody played.
TEST(SourceTree, TheGameRefusesToPlayThereInItsWindow) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "cannot start the virtual display: Xvfb (Debian package xvfb) is needed";
    SourceTreeCopy tree;
    const std::string errors = (tree.root / "errors.txt").string();
    pid_t game = start_program({DRAVENMOOR_GAME}, tree.root, -1, errors);
    Window window = find_window("Dravenmoor");
    EXPECT_NE(window, 0u) << "the refusal opened no window";
    if (window != 0) {
        EXPECT_TRUE(type_keys(window, {"x"}));
    }
    int raw = 0;
    bool ended = wait_until([&] { return waitpid(game, &raw, WNOHANG) == game; });
    if (!ended) stop_program(game);
    ASSERT_TRUE(ended) << "the game did not end at a key";
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream in(errors);
    std::string said((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(contains(said, "shipped world")) << "told on the error stream alone: " << said;
    fs::remove(errors);
    EXPECT_EQ(Changed(tree.before, Contents(tree.root)), std::vector<std::string>{});
}

// The runner shows the same refusal as any screen, and changes nothing; a
// data/ that is a link to the source tree's data/ is refused as well (its
// real place is looked at), while a copy of the same data/ without the
// sources beside it is played.
TEST(SourceTree, TheRunnerShowsTheRefusal) {
    SourceTreeCopy tree;
    GameFolder linked;
    fs::remove_all(fs::path(linked.path()) / "data");
    fs::create_directory_symlink(tree.root / "data", fs::path(linked.path()) / "data");
    for (const fs::path& folder : {tree.root, fs::path(linked.path())}) {
        SCOPED_TRACE(folder);
        int status = 0;
        std::string out =
            RunRunner({"--every", "--date", "12-14-2026", "--time", "36000", "--keys", "x", folder.string()}, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(contains(out, "The data folder here is the shipped world, in the game's sources:")) << out;
        EXPECT_TRUE(contains(out, "scripts/play")) << out;
        EXPECT_TRUE(out.ends_with("=== ended ===\n")) << out;
        EXPECT_EQ(Changed(tree.before, Contents(tree.root)), std::vector<std::string>{});
    }

    fs::remove(tree.root / "CMakeLists.txt");
    int status = 0;
    std::string out = RunRunner({"--date", "12-14-2026", "--time", "36000", tree.root.string()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.ends_with("=== waiting ===\n")) << out;
}

// Started inside the source tree by a user who may not look into a folder
// above it, the game still sees the sources beside data/ (they are looked
// at from where it stands) and refuses to play there, making nothing.
TEST(SourceTree, AFolderAboveThatCannotBeLookedIntoHidesNothing) {
    GameFolder outer;
    const fs::path guard = fs::path(outer.path()) / "guard";
    const fs::path tree = guard / "tree";
    fs::create_directories(tree / "src");
    fs::copy(ShippedDataFolder(), tree / "data", fs::copy_options::recursive);
    WriteFile(tree / "CMakeLists.txt", "project(dravenmoor LANGUAGES CXX)\n");
    // Anyone may play in the tree itself; nobody else may look into the
    // folder above it.
    fs::permissions(fs::path(outer.path()), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(tree))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
    fs::permissions(tree, fs::perms::all);
    fs::permissions(guard, fs::perms::owner_all);
    const std::map<std::string, std::string> before = Contents(tree);
    std::vector<std::string> arguments = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", tree.string()};
    if (geteuid() == 0) {
        // Root looks into every folder: the game runs as another user.
        arguments.insert(arguments.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    } else {
        arguments[1] = "cd \"$1\" && chmod 0 \"$2\" && shift 2 && exec \"$@\"";
        arguments.push_back(guard.string());
    }
    arguments.insert(arguments.end(), {DRAVENMOOR_RUNNER, "--no-flush", "--every", "--date", "12-14-2026", "--time", "36000",
                                       "--keys", "x", "."});
    int status = -1;
    const std::string out = RunProgram("sh", arguments, status, true);
    fs::permissions(guard, fs::perms::owner_all);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(contains(out, "The data folder here is the shipped world, in the game's sources:")) << out;
    EXPECT_TRUE(out.ends_with("=== ended ===\n")) << out;
    EXPECT_EQ(Changed(before, Contents(tree)), std::vector<std::string>{});
}
