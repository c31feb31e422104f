// The disk whose power can be cut (power_cut.h): the door's table with the
// layer's own entries, and the durable state kept beside the real folder.
#include "support/power_cut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "console/system_calls.h"

namespace dravenmoor::harness {

namespace {

namespace fs = std::filesystem;
using console_detail::SystemCalls;
using console_detail::system_calls;

// File numbers of the layer's own: a file is one thing on the disk, under
// any of its names, whatever number the system gives it (which it may give
// again to a new file once the old one is gone).
constexpr int NO_FILE = 0;
constexpr int THE_FOLDER = -1;  // a descriptor of the folder itself

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsPlainFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A text in afterKill(): its length, a blank, its bytes.
void PutText(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += ' ';
    out += text;
}

std::string TakeText(const std::string& in, size_t& at) {
    size_t blank = in.find(' ', at);
    if (blank == std::string::npos) throw std::runtime_error("a killed run's disk is cut short");
    size_t length = std::stoul(in.substr(at, blank - at));
    if (blank + 1 + length > in.size()) throw std::runtime_error("a killed run's disk is cut short");
    at = blank + 1 + length;
    return in.substr(blank + 1, length);
}

void PutNumber(std::string& out, long number) { PutText(out, std::to_string(number)); }

long TakeNumber(const std::string& in, size_t& at) { return std::stol(TakeText(in, at)); }

}  // namespace

struct PowerCutDisk::Model {
    std::string folder;
    dev_t folderDevice = 0;  // the folder itself, whatever descriptor or path reaches it
    ino_t folderInode = 0;
    SystemCalls below;  // the table as it was: every call is handed on to it
    bool off = false;
    int calls = 0;
    int changes = 0;
    std::function<void(int, const std::string&)> hook;

    int nextFile = 1;
    // Each file's bytes on the disk; none while it was never flushed.
    std::map<int, std::optional<std::string>> flushed;
    std::set<int> changed;  // files whose bytes changed since their last flush
    // The folder's names: as they are, and as the disk holds them.
    std::map<std::string, int> live, durable;
    // The changes of names since the folder's last flush, in order; each
    // gives names their file (NO_FILE: the name is gone) all at once.
    struct NameChange {
        std::string what;
        std::vector<std::pair<std::string, int>> names;
    };
    std::vector<NameChange> unflushedNames;
    struct Descriptor {
        int file;
        std::string name;
    };
    std::map<int, Descriptor> descriptors;

    // Whether a descriptor is one of the folder itself (one the layer did not
    // see opened is looked at).
    bool isFolder(int descriptor) {
        if (descriptor == AT_FDCWD) return false;
        auto found = descriptors.find(descriptor);
        if (found != descriptors.end()) return found->second.file == THE_FOLDER;
        struct stat status {};
        if (below.fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_dev != folderDevice ||
            status.st_ino != folderInode)
            return false;
        descriptors[descriptor] = {THE_FOLDER, "(folder)"};
        return true;
    }

    // The name of a path in the folder, by path or relative to a descriptor
    // of the folder; "" for any other path.
    std::string nameOf(int at, const char* path) {
        std::string full = path;
        if (at != AT_FDCWD) {
            if (!isFolder(at) || full.empty() || full == "." || full == ".." || full.find('/') != std::string::npos)
                return "";
            return full;
        }
        if (full.size() <= folder.size() + 1 || full.compare(0, folder.size(), folder) != 0 || full[folder.size()] != '/')
            return "";
        std::string name = full.substr(folder.size() + 1);
        return name.find('/') == std::string::npos ? name : "";
    }

    // Whether a path names the folder itself.
    bool isFolderPath(int at, const char* path) {
        return (at == AT_FDCWD && folder == path) || (at != AT_FDCWD && std::string(path) == "." && isFolder(at));
    }

    std::string pathOf(const std::string& name) const { return folder + "/" + name; }

    // The file under a name; one the layer meets for the first time counts as
    // on the disk as it stands. NO_FILE when no plain file is there.
    int fileOf(const std::string& name) {
        auto found = live.find(name);
        if (found != live.end()) return found->second;
        if (!IsPlainFile(pathOf(name))) return NO_FILE;
        int file = nextFile++;
        flushed[file] = ReadAll(pathOf(name));
        live[name] = durable[name] = file;
        return file;
    }

    void changeNames(const std::string& what, const std::vector<std::pair<std::string, int>>& names) {
        for (const auto& [name, file] : names) {
            if (file == NO_FILE)
                live.erase(name);
            else
                live[name] = file;
        }
        unflushedNames.push_back({what, names});
    }

    // Before a call that changes something; false (with EIO) when the power
    // went off before it.
    bool beforeChange(const std::string& call) {
        ++changes;
        if (hook) hook(changes, call);
        if (!off) return true;
        errno = EIO;
        return false;
    }

    const Descriptor* descriptor(int number) const {
        auto found = descriptors.find(number);
        return found == descriptors.end() ? nullptr : &found->second;
    }

    // The bytes a file holds now: under a name it has, or through a
    // descriptor of it; what the disk holds of a file that has neither.
    std::string bytesNow(int file) const {
        for (const auto& [name, holder] : live)
            if (holder == file) return ReadAll(pathOf(name));
        for (const auto& [number, open] : descriptors)
            if (open.file == file) return ReadAll("/proc/self/fd/" + std::to_string(number));
        return flushed.at(file).value_or("");
    }

    std::map<std::string, std::string> afterCut(const Survivors& survivors) const {
        std::map<std::string, int> names = durable;
        for (size_t i = 0; i < std::min(survivors.names, unflushedNames.size()); ++i) {
            for (const auto& [name, file] : unflushedNames[i].names) {
                if (file == NO_FILE)
                    names.erase(name);
                else
                    names[name] = file;
            }
        }
        std::set<int> keptBytes;
        for (const std::string& name : survivors.bytes) {
            auto now = live.find(name);
            auto before = durable.find(name);
            if (now != live.end())
                keptBytes.insert(now->second);
            else if (before != durable.end())
                keptBytes.insert(before->second);
        }
        std::map<std::string, std::string> files;
        for (const auto& [name, file] : names)
            files[name] = keptBytes.count(file) ? bytesNow(file) : flushed.at(file).value_or("");
        return files;
    }

    // Everything but the descriptors (a killed run's are closed) and the
    // counts of calls.
    std::string afterKill() const {
        std::string out;
        PutNumber(out, nextFile);
        PutNumber(out, static_cast<long>(flushed.size()));
        for (const auto& [file, bytes] : flushed) {
            PutNumber(out, file);
            PutNumber(out, bytes ? 1 : 0);
            PutText(out, bytes.value_or(""));
        }
        PutNumber(out, static_cast<long>(changed.size()));
        for (int file : changed) PutNumber(out, file);
        for (const auto* names : {&live, &durable}) {
            PutNumber(out, static_cast<long>(names->size()));
            for (const auto& [name, file] : *names) {
                PutText(out, name);
                PutNumber(out, file);
            }
        }
        PutNumber(out, static_cast<long>(unflushedNames.size()));
        for (const NameChange& change : unflushedNames) {
            PutText(out, change.what);
            PutNumber(out, static_cast<long>(change.names.size()));
            for (const auto& [name, file] : change.names) {
                PutText(out, name);
                PutNumber(out, file);
            }
        }
        return out;
    }

    void takeAfterKill(const std::string& in) {
        flushed.clear();
        changed.clear();
        live.clear();
        durable.clear();
        unflushedNames.clear();
        size_t at = 0;
        nextFile = static_cast<int>(TakeNumber(in, at));
        for (long n = TakeNumber(in, at); n > 0; --n) {
            int file = static_cast<int>(TakeNumber(in, at));
            bool there = TakeNumber(in, at) != 0;
            std::string bytes = TakeText(in, at);
            flushed[file] = there ? std::optional<std::string>(bytes) : std::nullopt;
        }
        for (long n = TakeNumber(in, at); n > 0; --n) changed.insert(static_cast<int>(TakeNumber(in, at)));
        for (auto* names : {&live, &durable}) {
            for (long n = TakeNumber(in, at); n > 0; --n) {
                std::string name = TakeText(in, at);
                (*names)[name] = static_cast<int>(TakeNumber(in, at));
            }
        }
        for (long n = TakeNumber(in, at); n > 0; --n) {
            NameChange change;
            change.what = TakeText(in, at);
            for (long m = TakeNumber(in, at); m > 0; --m) {
                std::string name = TakeText(in, at);
                change.names.push_back({name, static_cast<int>(TakeNumber(in, at))});
            }
            unflushedNames.push_back(change);
        }
    }

    void cut(const Survivors& survivors) {
        std::map<std::string, std::string> target = afterCut(survivors);
        // Only what the layer knows is put back: something that is no plain
        // file, or a file the door never met, stays as it is.
        std::set<std::string> known;
        for (const auto* names : {&live, &durable})
            for (const auto& [name, file] : *names) known.insert(name);
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            if (known.count(name) && !target.count(name) && IsPlainFile(entry.path().string())) fs::remove(entry.path());
        }
        for (const auto& [name, bytes] : target) {
            std::string path = pathOf(name);
            if (IsPlainFile(path) && ReadAll(path) == bytes) continue;
            if (fs::exists(fs::symlink_status(path)) && !IsPlainFile(path)) continue;
            fs::remove(path);
            std::ofstream out(path, std::ios::binary);
            out << bytes;
            if (!out.flush()) throw std::runtime_error("the power cut could not put back " + path);
        }
        for (const auto& [number, open] : descriptors) below.close(number);
        descriptors.clear();
        off = true;
    }
};

namespace {

PowerCutDisk::Model* active = nullptr;

// Counts the call; true (with EIO) once the power is off.
bool PowerOff() {
    ++active->calls;
    if (!active->off) return false;
    errno = EIO;
    return true;
}

// A call that changes an open file of the folder: counted, and handed on
// (call(file), NO_FILE for a descriptor of anything else) unless the power
// went off before it.
template <typename Call>
auto ChangeThrough(int descriptor, const char* what, Call call) -> decltype(call(NO_FILE)) {
    const PowerCutDisk::Model::Descriptor* open = active->descriptor(descriptor);
    if (!open || open->file == THE_FOLDER) return call(NO_FILE);
    int file = open->file;
    if (!active->beforeChange(std::string(what) + " " + open->name)) return -1;
    return call(file);
}

// A flush: of the folder, its names as they are now are on the disk; of a
// file, its bytes as they are now.
int Flush(int descriptor, const char* what, int (*handOn)(int)) {
    PowerCutDisk::Model& disk = *active;
    if (disk.isFolder(descriptor)) {
        if (!disk.beforeChange(std::string(what) + " (folder)")) return -1;
        disk.durable = disk.live;
        disk.unflushedNames.clear();
        return 0;
    }
    return ChangeThrough(descriptor, what, [&](int file) {
        if (file == NO_FILE) return handOn(descriptor);
        disk.flushed[file] = ReadAll("/proc/self/fd/" + std::to_string(descriptor));
        disk.changed.erase(file);
        return 0;
    });
}

// The names a rename gives, when both are of the folder; empty otherwise.
std::vector<std::pair<std::string, int>> Renamed(const std::string& from, const std::string& to, unsigned int flags) {
    PowerCutDisk::Model& disk = *active;
    int moved = disk.fileOf(from);
    int there = disk.fileOf(to);
    if (flags & RENAME_EXCHANGE) return {{from, there}, {to, moved}};
    return {{from, NO_FILE}, {to, moved}};
}

int Rename(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags, bool plain) {
    PowerCutDisk::Model& disk = *active;
    auto handOn = [&] {
        return plain ? disk.below.renameat(fromFolder, from, toFolder, to)
                     : disk.below.renameat2(fromFolder, from, toFolder, to, flags);
    };
    std::string fromName = disk.nameOf(fromFolder, from);
    std::string toName = disk.nameOf(toFolder, to);
    // Only a rename within the folder is followed.
    if (fromName.empty() || toName.empty()) return handOn();
    std::string what = "rename " + fromName + " " + toName;
    if (!disk.beforeChange(what)) return -1;
    std::vector<std::pair<std::string, int>> names = Renamed(fromName, toName, flags);
    int result = handOn();
    if (result == 0 && names[1].second != NO_FILE) disk.changeNames(what, names);
    return result;
}

constexpr SystemCalls LAYER = {
    .openat = [](int at, const char* path, int flags, mode_t mode) {
        if (PowerOff()) return -1;
        PowerCutDisk::Model& disk = *active;
        std::string name = disk.nameOf(at, path);
        if (name.empty()) {
            bool folder = disk.isFolderPath(at, path);
            int descriptor = disk.below.openat(at, path, flags, mode);
            if (descriptor >= 0 && folder) disk.descriptors[descriptor] = {THE_FOLDER, "(folder)"};
            return descriptor;
        }
        if ((flags & (O_CREAT | O_TRUNC)) && !disk.beforeChange(std::string(flags & O_CREAT ? "make " : "cut ") + name))
            return -1;
        int file = disk.fileOf(name);
        int descriptor = disk.below.openat(at, path, flags, mode);
        if (descriptor < 0) return descriptor;
        if (file == NO_FILE) {
            // Made by this call, or something that is no plain file.
            if (!(flags & O_CREAT) || !IsPlainFile(disk.pathOf(name))) return descriptor;
            file = disk.nextFile++;
            disk.flushed[file] = std::nullopt;
            disk.changeNames("make " + name, {{name, file}});
        } else if (flags & O_TRUNC) {
            disk.changed.insert(file);
        }
        disk.descriptors[descriptor] = {file, name};
        return descriptor;
    },
    .fstatat = [](int at, const char* path, struct stat* status, int flags) {
        return PowerOff() ? -1 : active->below.fstatat(at, path, status, flags);
    },
    .faccessat = [](int at, const char* path, int how, int flags) {
        return PowerOff() ? -1 : active->below.faccessat(at, path, how, flags);
    },
    .renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
        return PowerOff() ? -1 : Rename(fromFolder, from, toFolder, to, 0, true);
    },
    .renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
        return PowerOff() ? -1 : Rename(fromFolder, from, toFolder, to, flags, false);
    },
    .linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        if (PowerOff()) return -1;
        PowerCutDisk::Model& disk = *active;
        std::string fromName = disk.nameOf(fromFolder, from);
        std::string toName = disk.nameOf(toFolder, to);
        if (fromName.empty() || toName.empty()) return disk.below.linkat(fromFolder, from, toFolder, to, flags);
        std::string what = "link " + fromName + " " + toName;
        if (!disk.beforeChange(what)) return -1;
        int file = disk.fileOf(fromName);
        int result = disk.below.linkat(fromFolder, from, toFolder, to, flags);
        if (result == 0 && file != NO_FILE) disk.changeNames(what, {{toName, file}});
        return result;
    },
    .unlinkat = [](int at, const char* path, int flags) {
        if (PowerOff()) return -1;
        PowerCutDisk::Model& disk = *active;
        std::string name = disk.nameOf(at, path);
        if (name.empty()) return disk.below.unlinkat(at, path, flags);
        if (!disk.beforeChange("remove " + name)) return -1;
        int file = disk.fileOf(name);
        int result = disk.below.unlinkat(at, path, flags);
        if (result == 0 && file != NO_FILE) disk.changeNames("remove " + name, {{name, NO_FILE}});
        return result;
    },
    .read = [](int descriptor, void* bytes, size_t count) -> ssize_t {
        return PowerOff() ? -1 : active->below.read(descriptor, bytes, count);
    },
    .pread = [](int descriptor, void* bytes, size_t count, off_t offset) -> ssize_t {
        return PowerOff() ? -1 : active->below.pread(descriptor, bytes, count, offset);
    },
    .write = [](int descriptor, const void* bytes, size_t count) -> ssize_t {
        if (PowerOff()) return -1;
        return ChangeThrough(descriptor, "write", [&](int file) {
            ssize_t written = active->below.write(descriptor, bytes, count);
            if (written > 0 && file != NO_FILE) active->changed.insert(file);
            return written;
        });
    },
    .fstat = [](int descriptor, struct stat* status) {
        return PowerOff() ? -1 : active->below.fstat(descriptor, status);
    },
    .fstatvfs = [](int descriptor, struct statvfs* disk) {
        return PowerOff() ? -1 : active->below.fstatvfs(descriptor, disk);
    },
    .fdatasync = [](int descriptor) { return PowerOff() ? -1 : Flush(descriptor, "fdatasync", active->below.fdatasync); },
    .fsync = [](int descriptor) { return PowerOff() ? -1 : Flush(descriptor, "fsync", active->below.fsync); },
    .ftruncate = [](int descriptor, off_t length) {
        if (PowerOff()) return -1;
        return ChangeThrough(descriptor, "ftruncate", [&](int file) {
            int result = active->below.ftruncate(descriptor, length);
            if (result == 0 && file != NO_FILE) active->changed.insert(file);
            return result;
        });
    },
    // An owner or a mode is no part of what the disk is held to: counted as
    // a change (a cut may fall before it), not kept.
    .fchown = [](int descriptor, uid_t owner, gid_t group) {
        if (PowerOff()) return -1;
        return ChangeThrough(descriptor, "fchown",
                             [&](int) { return active->below.fchown(descriptor, owner, group); });
    },
    .fchmod = [](int descriptor, mode_t mode) {
        if (PowerOff()) return -1;
        return ChangeThrough(descriptor, "fchmod", [&](int) { return active->below.fchmod(descriptor, mode); });
    },
    .flock = [](int descriptor, int how) { return PowerOff() ? -1 : active->below.flock(descriptor, how); },
    .close = [](int descriptor) {
        if (PowerOff()) return -1;
        active->descriptors.erase(descriptor);
        return active->below.close(descriptor);
    },
    .getdents64 = [](int descriptor, void* block, size_t size) -> ssize_t {
        return PowerOff() ? -1 : active->below.getdents64(descriptor, block, size);
    },
    .inotify_init1 = [](int flags) { return PowerOff() ? -1 : active->below.inotify_init1(flags); },
    .inotify_add_watch = [](int notes, const char* path, uint32_t mask) {
        return PowerOff() ? -1 : active->below.inotify_add_watch(notes, path, mask);
    },
    .inotify_rm_watch = [](int notes, int watch) {
        return PowerOff() ? -1 : active->below.inotify_rm_watch(notes, watch);
    },
};

}  // namespace

PowerCutDisk::PowerCutDisk(const std::string& dataFolder) : model_(std::make_unique<Model>()) {
    if (active) throw std::logic_error("one power-cut disk at a time");
    model_->folder = dataFolder;
    model_->below = system_calls();
    struct stat status {};
    if (::stat(dataFolder.c_str(), &status) == 0) {
        model_->folderDevice = status.st_dev;
        model_->folderInode = status.st_ino;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dataFolder, error)) {
        std::string name = entry.path().filename().string();
        model_->fileOf(name);
    }
    active = model_.get();
    system_calls() = LAYER;
}

PowerCutDisk::PowerCutDisk(const std::string& dataFolder, const std::string& afterKill) : PowerCutDisk(dataFolder) {
    model_->takeAfterKill(afterKill);
}

std::string PowerCutDisk::afterKill() const { return model_->afterKill(); }

PowerCutDisk::~PowerCutDisk() {
    system_calls() = model_->below;
    active = nullptr;
}

void PowerCutDisk::beforeEachChange(std::function<void(int, const std::string&)> hook) { model_->hook = std::move(hook); }

void PowerCutDisk::cutBefore(int number, Survivors survivors, std::function<void()> end) {
    model_->hook = [this, number, survivors = std::move(survivors), end = std::move(end)](int call, const std::string&) {
        if (call != number) return;
        cut(survivors);
        if (end) end();
        throw PowerCut{};
    };
}

void PowerCutDisk::cut(const Survivors& survivors) { model_->cut(survivors); }

bool PowerCutDisk::off() const { return model_->off; }

std::map<std::string, std::string> PowerCutDisk::afterCut(const Survivors& survivors) const {
    return model_->afterCut(survivors);
}

Unflushed PowerCutDisk::unflushed() const {
    Unflushed what;
    for (const Model::NameChange& change : model_->unflushedNames) what.names.push_back(change.what);
    for (int file : model_->changed) {
        for (const auto* names : {&model_->live, &model_->durable}) {
            auto named = std::find_if(names->begin(), names->end(), [&](const auto& entry) { return entry.second == file; });
            if (named == names->end()) continue;
            what.bytes.push_back(named->first);
            break;
        }
    }
    return what;
}

int PowerCutDisk::calls() const { return model_->calls; }

int PowerCutDisk::changes() const { return model_->changes; }

}  // namespace dravenmoor::harness
