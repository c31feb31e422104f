// The data folder, watched. The kernel's notes of every change in the folder
// (inotify), the game's own and any other program's, keep two things
// current without a look at the folder:
// - an index of the folder's names by their lower-case form, made from one
//   look at the folder the first time a name is not there as written, so
//   that a missing file costs no look at the whole folder;
// - the bytes of small files read lately, dropped as soon as a note names
//   the file (in any case), so that a file read again costs no reading.
// The notes are taken before every lookup: a change that another program
// has finished is always seen. Where no notes can be had (no inotify, no
// watches left), nothing is kept and every lookup looks at the folder.
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "console/console_internal.h"

namespace dravenmoor::console_detail {

namespace {

namespace fs = std::filesystem;

// What is kept of files read: each at most this big, all together at most
// this much (beyond it, all are dropped and kept again as they are read).
constexpr size_t LARGEST_REMEMBERED_FILE = 64 * 1024;
constexpr size_t MOST_REMEMBERED_BYTES = 8 * 1024 * 1024;

constexpr uint32_t NAME_CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t CONTENT_CHANGES = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
constexpr uint32_t FOLDER_GONE = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW;

class FolderWatch;
extern FolderWatch folderWatch;

class FolderWatch {
public:
    ~FolderWatch() {
        forget();
        if (notes_ >= 0) close(notes_);
    }

    bool names(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
        if (!current(folder)) return false;
        if (!namesKnown_) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error)) add(entry.path().filename().string());
            // Changes made while the folder was read are in the notes, and
            // go into the index with them.
            namesKnown_ = true;
            if (error || !take_notes()) {
                forget();
                return false;
            }
        }
        found.clear();
        auto entry = names_.find(lower_case(name));
        if (entry != names_.end()) found.assign(entry->second.begin(), entry->second.end());
        return true;
    }

    const std::string* remembered(const std::string& folder, const std::string& name) {
        if (!current(folder)) return nullptr;
        auto files = remembered_.find(lower_case(name));
        if (files == remembered_.end()) return nullptr;
        auto file = files->second.find(name);
        return file == files->second.end() ? nullptr : &file->second;
    }

    void remember(const std::string& folder, const std::string& name, const std::string& bytes) {
        if (bytes.size() > LARGEST_REMEMBERED_FILE || watch_ < 0 || folder != folder_) return;
        if (rememberedBytes_ + bytes.size() > MOST_REMEMBERED_BYTES) {
            remembered_.clear();
            rememberedBytes_ = 0;
        }
        auto [file, added] = remembered_[lower_case(name)].try_emplace(name, bytes);
        if (added) rememberedBytes_ += bytes.size();
    }

    void forget() {
        // The notes themselves stay open: closing them waits for the kernel.
        if (watch_ >= 0) inotify_rm_watch(notes_, watch_);
        watch_ = -1;
        folder_.clear();
        namesKnown_ = false;
        names_.clear();
        remembered_.clear();
        rememberedBytes_ = 0;
    }

    // In a child process: the notes and the watch are the parent's, shared
    // with it; the child leaves them alone and starts its own.
    void leave_to_parent() {
        notes_ = -1;
        watch_ = -1;
        forget();
    }

private:
    // Takes the notes that came since the last lookup. Starts watching
    // anew for another folder, when notes were lost, or when the folder
    // itself was removed or moved. False when the folder cannot be watched.
    bool current(const std::string& folder) {
        if (watch_ >= 0 && folder == folder_ && take_notes()) return true;
        forget();
        if (notes_ < 0) {
            notes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (notes_ < 0) return false;
            static bool forkHandled = false;
            if (!forkHandled) pthread_atfork(nullptr, nullptr, [] { folderWatch.leave_to_parent(); });
            forkHandled = true;
        }
        watch_ = inotify_add_watch(notes_, folder.c_str(), NAME_CHANGES | CONTENT_CHANGES | IN_DELETE_SELF | IN_MOVE_SELF |
                                                              IN_ONLYDIR);
        if (watch_ < 0) return false;
        folder_ = folder;
        // Notes of an earlier watch may still wait: they are read and passed by.
        return take_notes();
    }

    // False when the notes say that nothing kept can be trusted.
    bool take_notes() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t got = read(notes_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return got == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
            bool trusted = true;
            for (ssize_t at = 0; at < got;) {
                const auto* note = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + note->len);
                if (note->mask & IN_Q_OVERFLOW) trusted = false;
                if (note->wd != watch_) continue;
                if (note->mask & FOLDER_GONE) trusted = false;
                if (note->len == 0) continue;
                std::string name = note->name;
                drop_remembered(name);
                if (!namesKnown_) continue;
                if (note->mask & (IN_CREATE | IN_MOVED_TO)) add(name);
                if (note->mask & (IN_DELETE | IN_MOVED_FROM)) remove(name);
            }
            if (!trusted) return false;
        }
    }

    void add(const std::string& name) { names_[lower_case(name)].insert(name); }

    void remove(const std::string& name) {
        auto entry = names_.find(lower_case(name));
        if (entry == names_.end()) return;
        entry->second.erase(name);
        if (entry->second.empty()) names_.erase(entry);
    }

    // A change to a name can change what every name of its lower-case form
    // reads.
    void drop_remembered(const std::string& name) {
        auto files = remembered_.find(lower_case(name));
        if (files == remembered_.end()) return;
        for (const auto& [asked, bytes] : files->second) rememberedBytes_ -= bytes.size();
        remembered_.erase(files);
    }

    int notes_ = -1;
    int watch_ = -1;
    std::string folder_;
    bool namesKnown_ = false;
    std::map<std::string, std::set<std::string>> names_;
    // Lower-case name, then the name as asked for, then the bytes read.
    std::map<std::string, std::map<std::string, std::string>> remembered_;
    size_t rememberedBytes_ = 0;
};

FolderWatch folderWatch;

}  // namespace

bool watched_names(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
    return folderWatch.names(folder, name, found);
}

const std::string* remembered_bytes(const std::string& folder, const std::string& name) {
    return folderWatch.remembered(folder, name);
}

void remember_bytes(const std::string& folder, const std::string& name, const std::string& bytes) {
    folderWatch.remember(folder, name, bytes);
}

void forget_folder() { folderWatch.forget(); }

}  // namespace dravenmoor::console_detail
