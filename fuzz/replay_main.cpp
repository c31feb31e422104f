// Replays inputs through a harness without libFuzzer, so that the kept
// regression cases and the seed files run in the normal build:
//
//   dravenmoor-fuzz-NAME ROOT PATTERN...
//
// Every file that a pattern (relative to ROOT, with the wildcards of the
// shell) names, or that lies in a folder it names, is one input. A broken
// promise or a crash ends the run at that input, whose name is printed first.
#include <glob.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Inputs(const std::string& root, const std::string& pattern) {
    std::vector<std::string> files;
    glob_t found{};
    if (glob((fs::path(root) / pattern).c_str(), 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            fs::path path = found.gl_pathv[i];
            if (fs::is_directory(path)) {
                for (const auto& entry : fs::recursive_directory_iterator(path))
                    if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
                        files.push_back(entry.path().string());
            } else if (fs::is_regular_file(path)) {
                files.push_back(path.string());
            }
        }
    }
    globfree(&found);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ROOT PATTERN...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        for (const std::string& file : Inputs(argv[1], argv[i])) {
            std::fprintf(stderr, "%s\n", file.c_str());
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    // Patterns that name nothing are a mistake of the caller.
    return replayed > 0 ? 0 : 1;
}
