// The test layer around the data folder's door: it counts the reads and the
// changes of data files, and makes the ones the tests choose fail as a
// faulty disk would, or ends the run before one as a killed program would
// end. It wraps the real disk at every UseHeadlessConsole and hands on
// every call it does not fail; the real disk knows nothing of it.
#include <cerrno>

#include "console/console_internal.h"
#include "console/data_disk.h"

namespace dravenmoor {

namespace {

using namespace console_detail;

struct Faults {
    std::string refusedName;            // a file that reads as write-protected
    DiskFault disk = DiskFault::None;   // the whole disk's fault
    int changes = 0;                    // changes that went ahead (or failed by the hook)
    int endBeforeChange = 0;            // the run ends before this change (0: never)
    int failingChange = 0;              // this change fails (0: none)
    int failingChangeError = 0;
    int reads = 0;                      // looks at a name and files read
    int failingRead = 0;                // this read fails (0: none)
    int failingReadError = 0;
};

Faults faults;

class FaultyDisk : public DataDisk {
public:
    explicit FaultyDisk(std::unique_ptr<DataDisk> inner) : inner_(std::move(inner)) {}

    DiskEntry look(const std::string& name) override {
        if (int error = before_read()) {
            DiskEntry failed;
            failed.kind = DiskEntry::Kind::Unknown;
            failed.error = error;
            return failed;
        }
        DiskEntry found = inner_->look(name);
        if (found.kind == DiskEntry::Kind::File && refused(name)) found.writeProtected = true;
        return found;
    }

    int read(const std::string& name, std::string& bytes) override {
        if (int error = before_read()) return error;
        return inner_->read(name, bytes);
    }

    int replace(const std::string& name, const std::string& bytes, Keep keep, bool mustBeNew) override {
        if (int error = before_write(name)) return error;
        // The real disk makes no change of a write whose bytes the file
        // holds already: neither does a faulty one, nor is one counted.
        if (!mustBeNew && holds(name, bytes)) return inner_->replace(name, bytes, keep, mustBeNew);
        if (int error = before_change()) return error;
        if (faults.disk == DiskFault::Full) return ENOSPC;
        return inner_->replace(name, bytes, keep, mustBeNew);
    }

    int append(const std::string& name, const std::string& bytes, Keep keep) override {
        if (bytes.empty()) return 0;
        if (int error = before_write(name)) return error;
        if (int error = before_change()) return error;
        if (faults.disk == DiskFault::Full) return ENOSPC;
        return inner_->append(name, bytes, keep);
    }

    int remove(const std::string& name) override {
        if (int error = before_write(name)) return error;
        if (int error = before_change()) return error;
        return inner_->remove(name);
    }

    int rename(const std::string& from, const std::string& to) override {
        if (int error = before_write(from)) return error;
        if (int error = before_change()) return error;
        return inner_->rename(from, to);
    }

    int flush_folder() override { return inner_->flush_folder(); }
    int settle(const std::string& name) override { return inner_->settle(name); }

    int folder_problem() override {
        if (faults.disk == DiskFault::ReadOnly) return EROFS;
        return inner_->folder_problem();
    }

    int change_problem(const std::string& name) override {
        if (int error = before_write(name)) return error;
        return inner_->change_problem(name);
    }

    FolderClaim lock(int& reason) override { return inner_->lock(reason); }
    void unlock() override { inner_->unlock(); }
    void clear_leftovers() override { inner_->clear_leftovers(); }

private:
    static bool refused(const std::string& name) {
        return !faults.refusedName.empty() && lower_case(name) == lower_case(faults.refusedName);
    }

    // Whether the file holds these bytes already, as the real disk finds out
    // before it writes; not counted as a read of the game's.
    bool holds(const std::string& name, const std::string& bytes) {
        DiskEntry found = inner_->look(name);
        if (found.kind != DiskEntry::Kind::File || found.size != static_cast<int64_t>(bytes.size())) return false;
        std::string held;
        return inner_->read(found.name, held) == 0 && held == bytes;
    }

    // A folder that cannot be written refuses every change as it is made; a
    // file that reads as write-protected refuses its own.
    static int before_write(const std::string& name) {
        if (faults.disk == DiskFault::ReadOnly) return EROFS;
        if (refused(name)) return DISK_FILE_PROTECTED;
        return 0;
    }

    static int before_read() {
        ++faults.reads;
        if (faults.failingRead == 0 || faults.reads != faults.failingRead) return 0;
        faults.failingRead = 0;
        return faults.failingReadError;
    }

    // Every change passes here before it is made: the run ends before the
    // chosen one, as a program killed at that moment would end, and the
    // chosen one fails.
    static int before_change() {
        if (faults.endBeforeChange != 0 && faults.changes + 1 >= faults.endBeforeChange) {
            faults.endBeforeChange = 0;
            throw ProgramEnd{ProgramEnd::Reason::WindowClosed};
        }
        ++faults.changes;
        if (faults.failingChange == 0 || faults.changes != faults.failingChange) return 0;
        faults.failingChange = 0;
        return faults.failingChangeError;
    }

    std::unique_ptr<DataDisk> inner_;
};

}  // namespace

namespace console_detail {

std::unique_ptr<DataDisk> faulty_disk(std::unique_ptr<DataDisk> inner) {
    return std::make_unique<FaultyDisk>(std::move(inner));
}

void disk_faults_reset() { faults = Faults{}; }

}  // namespace console_detail

void RefuseWritesTo(const std::string& name) { faults.refusedName = name; }

void SimulateDiskFault(DiskFault fault) { faults.disk = fault; }

void EndRunBeforeFileChange(int count) { faults.endBeforeChange = count > 0 ? faults.changes + count : 0; }

int FileChangeCount() { return faults.changes; }

void FailFileChange(int count, int error) {
    faults.failingChange = count > 0 ? faults.changes + count : 0;
    faults.failingChangeError = error;
}

void FailDataRead(int count, int error) {
    faults.failingRead = count > 0 ? faults.reads + count : 0;
    faults.failingReadError = error;
}

int DataReadCount() { return faults.reads; }

}  // namespace dravenmoor
