// The data folder, watched. The kernel's notes of every change in the folder
// (inotify), the game's own and any other program's, keep two things
// current without a look at the folder:
// - an index of the folder's names by their lower-case form, made from one
//   look at the folder the first time a name is not there as written or the
//   hidden names are asked for, so that a name in any case, there or
//   missing, costs no other look at the whole folder. A name in capitals or
//   in small letters throughout (as the game writes them) is kept as eight
//   bytes, the hash of its lower-case form and which of the two it is: its
//   letters follow from any name of that form. Only the others (mixed
//   letters, and the hidden names, which the clearing of leftovers reads)
//   keep their letters. A folder of ten thousand characters takes one block
//   of some eighty kilobytes;
// - the bytes of small files read lately, dropped as soon as a note names
//   the file (in any case), so that a file read again costs no reading.
// The notes are taken before every lookup: a change that another program
// has finished is always seen. Where no notes can be had (no inotify, no
// watches left), nothing is kept and every lookup looks at the folder.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>


#include "console/console_internal.h"
#include "console/system_calls.h"

namespace dravenmoor::console_detail {

namespace {


// What is kept of files read: each at most this big, all together at most
// this much (beyond it, all are dropped and kept again as they are read).
constexpr size_t LARGEST_REMEMBERED_FILE = 64 * 1024;
constexpr size_t MOST_REMEMBERED_BYTES = 8 * 1024 * 1024;

// The names the index makes room for before the folder is listed (more
// are added as they come).
constexpr size_t ROOM_FOR_NAMES = 32 * 1024;

constexpr uint32_t NAME_CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t CONTENT_CHANGES = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
constexpr uint32_t FOLDER_GONE = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW;

class FolderWatch;
extern FolderWatch folderWatch;

class FolderWatch {
public:
    ~FolderWatch() {
        forget();
        if (notes_ >= 0) system_calls().close(notes_);
    }

    bool names(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
        if (!current(folder)) return false;
        if (!know_names(folder)) return false;
        found.clear();
        const uint64_t hash = hash_of(name);
        for (uint64_t key : plain_) {
            if ((key & ~SPELLING) != (hash & ~SPELLING)) continue;
            // The name as the disk spells it: of another lower-case form only
            // where two forms share a hash, and then it is no file there.
            switch (key & SPELLING) {
                case CAPITALS: found.push_back(upper_case(name)); break;
                case SMALL_LETTERS: found.push_back(lower_case(name)); break;
                default: found.push_back(name);
            }
        }
        for (const auto& [keptHash, kept] : kept_)
            if (keptHash == hash && strcasecmp(kept.c_str(), name.c_str()) == 0) found.push_back(kept);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        if (!found.empty() && !std::binary_search(found.begin(), found.end(), name)) ++counts_.otherCaseNames;
        return true;
    }

    bool hidden_names(const std::string& folder, std::vector<std::string>& found) {
        if (!current(folder) || !know_names(folder)) return false;
        found.clear();
        for (const auto& [hash, kept] : kept_)
            if (kept[0] == '.') found.push_back(kept);
        std::sort(found.begin(), found.end());
        return true;
    }

    // Builds the index of names at the first need.
    bool know_names(const std::string& folder) {
        if (!namesKnown_) {
            ++counts_.listings;
            // Room for a folder of many characters, set aside at once: the
            // system gives the memory only as the index fills it, and the
            // index is not copied as it grows.
            plain_.reserve(ROOM_FOR_NAMES);
            bool listed = each_name(folder, [&](const char* entry) { append(entry); });
            // Changes made while the folder was read are in the notes, and
            // go into the index with them.
            namesKnown_ = true;
            if (!listed || !take_notes()) {
                forget();
                return false;
            }
        }
        return true;
    }

    const FolderIndexCounts& counts() const { return counts_; }

    const RememberedFile* remembered(const std::string& folder, const std::string& name) {
        if (!current(folder)) return nullptr;
        auto files = remembered_.find(lower_case(name));
        if (files == remembered_.end()) return nullptr;
        auto file = files->second.find(name);
        return file == files->second.end() ? nullptr : &file->second;
    }

    void remember(const std::string& folder, const std::string& name, RememberedFile file) {
        const size_t size = file.bytes.size();
        if (size > LARGEST_REMEMBERED_FILE || watch_ < 0 || folder != folder_) return;
        if (rememberedBytes_ + size > MOST_REMEMBERED_BYTES) {
            remembered_.clear();
            rememberedBytes_ = 0;
        }
        // A file read anew (its identity changed) takes the place of what
        // was kept of it.
        std::map<std::string, RememberedFile>& files = remembered_[lower_case(name)];
        auto kept = files.find(name);
        if (kept != files.end()) rememberedBytes_ -= kept->second.bytes.size();
        files.insert_or_assign(name, std::move(file));
        rememberedBytes_ += size;
    }

    void forget() {
        // The notes themselves stay open: closing them waits for the kernel.
        if (watch_ >= 0) system_calls().inotify_rm_watch(notes_, watch_);
        watch_ = -1;
        folder_.clear();
        namesKnown_ = false;
        plain_.clear();
        kept_.clear();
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
            notes_ = system_calls().inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (notes_ < 0) return false;
            static bool forkHandled = false;
            if (!forkHandled) pthread_atfork(nullptr, nullptr, [] { folderWatch.leave_to_parent(); });
            forkHandled = true;
        }
        watch_ = system_calls().inotify_add_watch(
            notes_, folder.c_str(), NAME_CHANGES | CONTENT_CHANGES | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        if (watch_ < 0) return false;
        folder_ = folder;
        // Notes of an earlier watch may still wait: they are read and passed by.
        return take_notes();
    }

    // False when the notes say that nothing kept can be trusted.
    bool take_notes() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t got = system_calls().read(notes_, buffer, sizeof buffer);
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

    // The hash of a name's lower-case form (FNV-1a); names that differ only
    // in case have the same.
    static uint64_t hash_of(std::string_view name) {
        uint64_t hash = 14695981039346656037ULL;
        for (char c : name) {
            auto byte = static_cast<unsigned char>(c);
            if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
            hash = (hash ^ byte) * 1099511628211ULL;
        }
        return hash;
    }

    // Every name in the folder but "." and ".."; false when the folder
    // cannot be read.
    template <typename Each>
    static bool each_name(const std::string& folder, Each each) {
        return list_folder(AT_FDCWD, folder, each) == 0;
    }

    // How a name is spelled, in the two lowest bits of its key in the index.
    static constexpr uint64_t NO_LETTERS = 0, CAPITALS = 1, SMALL_LETTERS = 2, SPELLING = 3;

    // The key of a name in capitals throughout, in small letters throughout
    // or without letters: the hash of its lower-case form and which; false
    // for a name whose letters are kept (mixed letters, or a hidden name).
    static bool plain_key(std::string_view name, uint64_t& key) {
        bool capitals = false, small = false;
        for (char c : name) {
            capitals = capitals || (c >= 'A' && c <= 'Z');
            small = small || (c >= 'a' && c <= 'z');
        }
        if (name[0] == '.' || (capitals && small)) return false;
        key = (hash_of(name) & ~SPELLING) | (capitals ? CAPITALS : small ? SMALL_LETTERS : NO_LETTERS);
        return true;
    }

    // A name of the listing: every name once.
    void append(std::string_view name) {
        uint64_t key = 0;
        if (plain_key(name, key))
            plain_.push_back(key);
        else
            kept_.emplace_back(hash_of(name), name);
    }

    // A name is in the index once, however often the notes and the listing
    // tell of it: a name made while the folder was read is in both, and a
    // file renamed over another brings no note of the one it replaced.
    void add(const std::string& name) {
        uint64_t key = 0;
        if (plain_key(name, key)) {
            if (std::find(plain_.begin(), plain_.end(), key) == plain_.end()) plain_.push_back(key);
        } else if (std::find_if(kept_.begin(), kept_.end(), [&](const auto& kept) { return kept.second == name; }) ==
                   kept_.end()) {
            kept_.emplace_back(hash_of(name), name);
        }
    }

    void remove(const std::string& name) {
        uint64_t key = 0;
        if (plain_key(name, key)) {
            auto entry = std::find(plain_.begin(), plain_.end(), key);
            if (entry == plain_.end()) return;
            std::swap(*entry, plain_.back());
            plain_.pop_back();
        } else {
            auto entry = std::find_if(kept_.begin(), kept_.end(), [&](const auto& kept) { return kept.second == name; });
            if (entry == kept_.end()) return;
            std::swap(*entry, kept_.back());
            kept_.pop_back();
        }
    }

    // A change to a name can change what every name of its lower-case form
    // reads.
    void drop_remembered(const std::string& name) {
        auto files = remembered_.find(lower_case(name));
        if (files == remembered_.end()) return;
        for (const auto& [asked, file] : files->second) rememberedBytes_ -= file.bytes.size();
        remembered_.erase(files);
    }

    int notes_ = -1;
    int watch_ = -1;
    std::string folder_;
    bool namesKnown_ = false;
    // The index, in no order: a lookup reads it through, which costs less
    // than sorting it at every start.
    std::vector<uint64_t> plain_;                             // the key of each plain name
    std::vector<std::pair<uint64_t, std::string>> kept_;  // every other name beside its hash
    FolderIndexCounts counts_;
    // Lower-case name, then the name as asked for, then the file read.
    std::map<std::string, std::map<std::string, RememberedFile>> remembered_;
    size_t rememberedBytes_ = 0;
};

FolderWatch folderWatch;

}  // namespace

// Read straight from the system in large blocks.
int list_folder(int at, const std::string& folder, const std::function<void(const char*)>& each) {
    SystemCalls& os = system_calls();
    int descriptor = os.openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0) return errno;
    alignas(8) static char block[64 * 1024];
    int error = 0;
    for (;;) {
        ssize_t got = os.getdents64(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) each(name);
        }
    }
    os.close(descriptor);
    return error;
}

bool watched_names(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
    return folderWatch.names(folder, name, found);
}

const RememberedFile* remembered_file(const std::string& folder, const std::string& name) {
    return folderWatch.remembered(folder, name);
}

void remember_file(const std::string& folder, const std::string& name, RememberedFile file) {
    folderWatch.remember(folder, name, std::move(file));
}

bool watched_hidden_names(const std::string& folder, std::vector<std::string>& found) {
    return folderWatch.hidden_names(folder, found);
}

void forget_folder() { folderWatch.forget(); }

FolderIndexCounts folder_index_counts() { return folderWatch.counts(); }

}  // namespace dravenmoor::console_detail
