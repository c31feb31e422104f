// The system calls of the data folder's door (console/system_calls.h),
// counted while a DoorCalls stands, and the one a test chooses failed as a
// failing disk would fail it: once, or from that call on for good. Every
// call it does not fail goes on to the calls that were in the table before
// it, so that it stands on whatever disk a test put there.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace dravenmoor::harness {

class DoorCalls {
public:
    // With flushesReachTheDisk false, a flush (fsync, fdatasync) is
    // counted and taken as done without waiting on the disk.
    explicit DoorCalls(bool flushesReachTheDisk = true);
    ~DoorCalls();
    DoorCalls(const DoorCalls&) = delete;
    DoorCalls& operator=(const DoorCalls&) = delete;

    // The count-th call from now among the calls named (every call when
    // none are) fails with the error, once; 0 lifts it.
    void fail(int count, int error, const std::set<std::string>& among = {});
    // The count-th call from now and every call after it fail with the
    // error, as on a disk that has failed for good; 0 lifts it.
    void failFrom(int count, int error);
    // The name of the call that failed first ("" while none has).
    std::string failed() const;
    // What the call that failed first acted on: the path it was given, or
    // the path its descriptor was opened with ("" for the kernel's notes of
    // changes, or a descriptor opened before the DoorCalls stood).
    std::string failedPath() const;
    // How many calls have failed.
    int failures() const;
    // The names of the calls made since the last take (or since it stood),
    // in order, each as its table entry is named ("openat", "fstat", ...).
    std::vector<std::string> take();
};

}  // namespace dravenmoor::harness
