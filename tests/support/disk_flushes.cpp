// Every flush to the disk that the game makes in the test binary passes here
// (the binary is linked with --wrap=fsync and --wrap=fdatasync) and is noted with the name of
// what was flushed, so that a test can hold the game to flushing what must
// survive a power cut, and only that. A test can make one flush fail, as a
// failing disk does.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

std::mutex noted;
std::vector<std::string> flushes;
int failingFlush = 0;  // the flush from now that fails; 0 for none

// Notes the flush; false when it is the one to fail.
bool Note(int descriptor) {
    char path[PATH_MAX];
    ssize_t length = readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path, sizeof path - 1);
    std::string name = length > 0 ? std::string(path, static_cast<size_t>(length)) : "?";
    std::lock_guard lock(noted);
    flushes.push_back(name);
    return !(failingFlush > 0 && --failingFlush == 0);
}

}  // namespace

extern "C" int __real_fsync(int descriptor);
extern "C" int __real_fdatasync(int descriptor);

extern "C" int __wrap_fsync(int descriptor) {
    if (Note(descriptor)) return __real_fsync(descriptor);
    errno = EIO;
    return -1;
}

extern "C" int __wrap_fdatasync(int descriptor) {
    if (Note(descriptor)) return __real_fdatasync(descriptor);
    errno = EIO;
    return -1;
}

namespace dravenmoor::harness {

void FailFlush(int count) {
    std::lock_guard lock(noted);
    failingFlush = count;
}

std::vector<std::string> TakeFlushes(const GameFolder& folder) {
    std::lock_guard lock(noted);
    std::vector<std::string> names;
    char real[PATH_MAX];
    std::string data = realpath(folder.dataPath("").c_str(), real) ? std::string(real) : folder.dataPath("");
    if (!data.empty() && data.back() == '/') data.pop_back();
    for (const std::string& path : flushes) {
        if (path == data)
            names.push_back("(folder)");
        else if (path.rfind(data + "/", 0) == 0)
            names.push_back(path.substr(data.size() + 1));
        else
            names.push_back(path);
    }
    flushes.clear();
    return names;
}

}  // namespace dravenmoor::harness
