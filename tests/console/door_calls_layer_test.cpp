// The counting layer over the door's calls (support/door_calls.h), as the
// failure sweep uses it: a call failed once or from there on for good, and
// what the failed call acted on, by its path or by the path its descriptor
// was opened with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/system_calls.h"
#include "support/door_calls.h"
#include "support/harness.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;

namespace {

using console_detail::system_calls;

// Five calls: a look, an open, a read and a close of a file, and a look at
// another; how many of them failed, with which error.
std::vector<int> FiveCalls(const harness::GameFolder& folder) {
    const std::string one = folder.dataPath("ONE"), two = folder.dataPath("TWO");
    std::vector<int> errors;
    auto noted = [&errors](long result) { errors.push_back(result < 0 ? errno : 0); };
    struct stat status {};
    noted(system_calls().fstatat(AT_FDCWD, one.c_str(), &status, AT_SYMLINK_NOFOLLOW));
    int descriptor = system_calls().openat(AT_FDCWD, one.c_str(), O_RDONLY, 0);
    noted(descriptor);
    char byte = 0;
    noted(system_calls().read(descriptor, &byte, 1));
    noted(system_calls().close(descriptor));
    noted(system_calls().fstatat(AT_FDCWD, two.c_str(), &status, AT_SYMLINK_NOFOLLOW));
    return errors;
}

}  // namespace

TEST(DoorCallsLayer, ACallFailsOnceOrFromThereOnAndTheLayerSaysWhatItActedOn) {
    struct Case {
        const char* name;
        int count;
        bool lasting;
        std::vector<int> errors;
        std::string failed, file;
        int failures;
    };
    const Case cases[] = {
        {"the look, once", 1, false, {EIO, 0, 0, 0, 0}, "fstatat", "ONE", 1},
        {"the read, once", 3, false, {0, 0, EIO, 0, 0}, "read", "ONE", 1},
        {"the read, from there on", 3, true, {0, 0, EIO, EIO, EIO}, "read", "ONE", 3},
        {"the second look, from there on", 5, true, {0, 0, 0, 0, EIO}, "fstatat", "TWO", 1},
        {"none: past the last call", 6, true, {0, 0, 0, 0, 0}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless console;
        console.folder.write("ONE", "1");
        console.folder.write("TWO", "2");
        DoorCalls calls;
        if (c.lasting)
            calls.failFrom(c.count, EIO);
        else
            calls.fail(c.count, EIO);
        EXPECT_EQ(FiveCalls(console.folder), c.errors);
        EXPECT_EQ(calls.failed(), c.failed);
        EXPECT_EQ(calls.failedPath().empty() ? "" : calls.failedPath().substr(calls.failedPath().rfind('/') + 1), c.file);
        EXPECT_EQ(calls.failures(), c.failures);
        EXPECT_EQ(calls.take().size(), 5u);
        // Lifted, every call goes through again.
        calls.fail(0, 0);
        EXPECT_EQ(FiveCalls(console.folder), std::vector<int>(5, 0));
    }
}
