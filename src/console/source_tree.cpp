// The source tree's own data/ is the shipped world under version control: a
// game played there would change it (the news, the users, every saved
// character). The game and the runner refuse it. A copy of data/ elsewhere,
// such as scripts/play's play/data, carries none of the sources beside it,
// so it is told apart by what stands next to data/, never by a file inside.
#include <filesystem>
#include <system_error>

#include "console/console.h"

namespace dravenmoor {

bool is_source_tree(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code error;
    return fs::is_regular_file(root / "CMakeLists.txt", error) && fs::is_directory(root / "src", error) &&
           fs::is_directory(root / "data", error);
}

}  // namespace dravenmoor
