// The news roll-over: at the first start of a new day, today's news becomes
// yesterday's and a new news day begins.
#include <string>

#include "records/data_files.h"
#include "records/random_integers.h"
#include "records/saving.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t NEWS_FILE = 1;

const std::string YESTERDAY_FILE = "news.yst";

// The weather of a new news day, by a draw from 1 to 3.
const std::string WEATHER_LINES[3] = {
    "|09It's another beautiful sunny day in the land of Orlavia!",
    "|03It's a bit overcast today. There's an ominous gloom in the air...",
    "|07Another Orlavian citizen vanished today. The Varkalen is blamed.",
};

// Today's news becomes yesterday's. Yesterday's old file is removed only
// when there is a today's file to take its place that may be moved (one
// write-protected stays as it is, and is told), so yesterday's news is never
// lost for nothing.
void MoveTodayToYesterday() {
    if (!data_file_exists(TODAYS_NEWS_FILE) || !data_file_writable(TODAYS_NEWS_FILE)) return;
    if (IsDataFileMissing(YESTERDAY_FILE) == 0) delete_file(YESTERDAY_FILE);
    rename_file(TODAYS_NEWS_FILE, YESTERDAY_FILE);
}

// The new file is written whole before it takes the name, so an interrupted
// start leaves either no today's file or a complete one. A file that cannot
// be opened for writing is told once, by the open: nothing is printed to it
// (the weather is drawn all the same, so the day's later draws are those of
// any start).
void StartNewsDay() {
    uint64_t before = failure_count();
    open_file(NEWS_FILE, TODAYS_NEWS_FILE, FileMode::Write);
    const bool opened = failure_count() == before;
    if (opened) print_to_file(NEWS_FILE, date_string());
    int16_t weather = RollRandom(1, 3);
    if (opened) print_to_file(NEWS_FILE, WEATHER_LINES[weather - 1]);
}

}  // namespace

// Any difference from today's date starts a new day: a later date, an earlier
// one, or a damaged first line.
void RollOverNews() {
    clear_screen();
    set_colours(7, 0);
    print_text("Rekajiggering game data, please wait...", true);
    // Yesterday's news without today's is what a roll-over leaves when the
    // run stops before the new day's file takes its name: this start
    // finishes it without an error. (Before the very first start there is
    // neither, and the missing file is reported.)
    bool rollOverStopped = !data_file_exists(TODAYS_NEWS_FILE) && data_file_exists(YESTERDAY_FILE);
    std::string newsDate;
    // A today's file that is there but could not be read has a news day of
    // its own, unknown: neither day is touched.
    bool unreadable = false;
    if (!rollOverStopped) {
        uint64_t before = failure_count();
        open_file(NEWS_FILE, TODAYS_NEWS_FILE, FileMode::Read);
        unreadable = failure_count() != before && IsReadError(last_failure_number());
        if (!unreadable) newsDate = read_line_from_file(NEWS_FILE);
    }
    if (newsDate != date_string() && !unreadable) {
        close_file(NEWS_FILE);
        // One change of the folder: its names go on the disk once, at the
        // end, which a disk that does not take them tells in the start's box
        // (a power cut then brings back the old day, which the next start
        // rolls over again).
        FileChangeGroup newDay;
        MoveTodayToYesterday();
        // A today's file that could not be renamed still holds its news day,
        // which a new file would overwrite: it stays as it is.
        if (!data_file_exists(TODAYS_NEWS_FILE)) StartNewsDay();
        close_file(NEWS_FILE);
        static_cast<void>(newDay.end());
    }
    close_file(NEWS_FILE);
}

}  // namespace dravenmoor
