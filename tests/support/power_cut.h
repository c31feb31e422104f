// A disk whose power can be cut, under the data folder's door: it stands in
// the door's table of system calls (console/system_calls.h), hands every
// call on to the system, and keeps beside the real folder what a disk would
// hold after a power cut. At the cut the folder is put back to that, and the
// machine is off: every later call of the door fails with an input/output
// error.
//
// What the disk holds (the durable state):
// - at the start, every file of the folder as it stands;
// - a file's bytes once fdatasync or fsync of it returned (the layer does
//   not ask the real disk to flush: the durable state is its own);
// - a name made, a rename, a link or a removal once fsync of the folder
//   returned. A name made durable whose bytes were never flushed holds what
//   was last flushed of its file, or nothing (an empty file).
//
// What a real file system keeps of the rest varies: one may lose every
// change not flushed, another keep some of them. The strictest disk (the
// default, Survivors{}) keeps nothing unflushed. A cut can also keep some:
// the first so many of the changes of names since the folder's last flush
// (a journalling file system commits them in the order they were made, so
// a later one never survives without the earlier ones; a rename stays one
// change, never two halves), and, file by file, the bytes not yet flushed.
// Both happen on real disks, so the crash test tries both.
//
// One layer at a time; only calls of the door are seen (a file that the
// test writes itself while the layer stands counts as on the disk as it is
// when the door first meets it).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dravenmoor::harness {

// What a cut keeps of the changes not yet flushed.
struct Survivors {
    // The first so many changes of names since the folder's last flush.
    size_t names = 0;
    // The files whose bytes not yet flushed survive, by a name they have
    // now (or had, when the folder's last flush saw them).
    std::set<std::string> bytes;
};

// What is not yet flushed, for a test to choose what survives.
struct Unflushed {
    std::vector<std::string> names;  // the changes of names in order ("rename A B", "make A", "remove A")
    std::vector<std::string> bytes;  // the files whose bytes changed since their last flush, by their names now
};

// Thrown at a cut when the test's own end of the run returns (or it has none).
struct PowerCut {};

class PowerCutDisk {
public:
    // Stands in the door's table for the data folder (the path as the door
    // names it, console_detail::data_folder()).
    explicit PowerCutDisk(const std::string& dataFolder);
    // The disk as a killed run left it (afterKill() of that run's layer): a
    // kill is no power cut, so what the run wrote stays with the system as
    // it is in the folder, and what it flushed is on the disk; what it did
    // not flush is lost only at a later cut.
    PowerCutDisk(const std::string& dataFolder, const std::string& afterKill);
    // The table as it was before.
    ~PowerCutDisk();
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    // Called before every call that changes something in the folder (a file
    // made or opened to be cut short, a write, a cut, an owner or mode
    // given, a flush, a rename, a link, a removal), with its number from 1
    // and what it is ("fdatasync .USER5.~new", "fsync (folder)").
    void beforeEachChange(std::function<void(int number, const std::string& call)> hook);
    // The power is cut just before the number-th call that changes something
    // (keeping the survivors), and the run ended by end(), which must not
    // return; PowerCut is thrown when it does.
    void cutBefore(int number, Survivors survivors = {}, std::function<void()> end = {});

    // The power fails now: the folder is put back to what the disk holds
    // and the survivors, every descriptor the door holds is closed, and
    // every later call fails (EIO).
    void cut(const Survivors& survivors = {});
    bool off() const;

    // The files of the folder (every name) as a cut now would leave them.
    std::map<std::string, std::string> afterCut(const Survivors& survivors = {}) const;
    // What the disk holds and what is not yet on it, in words for the layer
    // of the next run, when this run is killed now.
    std::string afterKill() const;
    Unflushed unflushed() const;

    int calls() const;    // every call through the table
    int changes() const;  // those that change something

    struct Model;

private:
    std::unique_ptr<Model> model_;
};

}  // namespace dravenmoor::harness
