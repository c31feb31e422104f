// The source tree's own data/ is the shipped world under version control: a
// game played there would change it (the news, the users, every saved
// character). The game refuses it, also through a link: the data folder's
// real place is looked at. A copy of data/ elsewhere, such as
// scripts/play's play/data, carries none of the sources beside it, so it is
// told apart by what stands next to data/, never by a file inside.
#include <filesystem>
#include <system_error>

#include "console/console.h"

namespace dravenmoor {

bool is_source_tree(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code error;
    // Where data/ really is, whatever links lead there.
    fs::path data = fs::canonical(root / "data", error);
    if (error) return false;
    const fs::path sources = data.parent_path();
    return fs::is_regular_file(sources / "CMakeLists.txt", error) && fs::is_directory(sources / "src", error);
}

}  // namespace dravenmoor
