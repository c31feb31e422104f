// The source tree's own data/ is the shipped world under version control: a
// game played there would change it (the news, the users, every saved
// character). The game refuses it, also through a link: the data folder's
// real place is looked at. A copy of data/ elsewhere, such as
// scripts/play's play/data, carries none of the sources beside it, so it is
// told apart by what stands next to data/, never by a file inside.
//
// The looks go through the door's table of system calls, so that a test
// can fail them as a failing disk would. A look that fails is no answer:
// the folder may be the source tree, and the caller refuses it as well.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/console.h"
#include "console/system_calls.h"

namespace dravenmoor {

namespace {

using console_detail::system_calls;

// What a look at a path found: there as the kind wanted, not there (or
// something of another kind), or the look failed (the system's error).
enum class Found { Yes, No, Failed };

Found look(const std::string& path, mode_t kind, int& reason, std::string& failed) {
    struct stat status {};
    if (system_calls().fstatat(AT_FDCWD, path.c_str(), &status, 0) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Found::No;
        reason = errno;
        failed = path;
        return Found::Failed;
    }
    return (status.st_mode & S_IFMT) == kind ? Found::Yes : Found::No;
}

}  // namespace

SourceTree look_for_source_tree(const std::string& folder, int& reason, std::string& failed) {
    reason = 0;
    failed.clear();
    const std::string data = (folder.empty() ? std::string(".") : folder) + "/data";
    Found found = look(data, S_IFDIR, reason, failed);
    if (found != Found::Yes) return found == Found::No ? SourceTree::No : SourceTree::Unknown;
    // The system follows a link named data (or a game folder that is a link)
    // to the folder itself, and ".." then leads to the folder that really
    // holds it: the sources stand beside it there. The path is taken as it
    // is given, so that a folder above it that this user may not look into
    // hides nothing.
    const std::string beside = data + "/../";
    found = look(beside + "CMakeLists.txt", S_IFREG, reason, failed);
    if (found != Found::Yes) return found == Found::No ? SourceTree::No : SourceTree::Unknown;
    found = look(beside + "src", S_IFDIR, reason, failed);
    if (found != Found::Yes) return found == Found::No ? SourceTree::No : SourceTree::Unknown;
    return SourceTree::Yes;
}

}  // namespace dravenmoor
