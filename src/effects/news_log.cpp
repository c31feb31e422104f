// The news log: today's news a page at a time, with a switch to yesterday's
// news and back.
#include <string>

#include "effects/effects.h"
#include "effects/effects_internal.h"
#include "records/data_files.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor::effects_detail {

namespace {

constexpr int16_t NEWS_FILE = 88;
constexpr int16_t FIRST_NEWS_ROW = 3;
constexpr int16_t PAGE_FULL_ROW = 20;  // rows 3 to 19: 17 news lines a page
constexpr int16_t FOOTER_ROW = 21;

// As the news roll-over names it.
const std::string YESTERDAY_FILE = "news.yst";

bool NewsEnded() { return end_of_file(NEWS_FILE); }

void PrintHeading(const std::string& date) { PrintLine("|15** ORLAVIAN NEWS LOG FOR " + date + " **"); }

// The first field of a line as a data field is read: up to a comma, without
// the blanks and tabs around it.
std::string FirstField(const std::string& line) {
    std::string field = line.substr(0, line.find(','));
    size_t start = field.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    size_t end = field.find_last_not_of(" \t");
    return field.substr(start, end - start + 1);
}

// Closes the file shown and opens the other day's; the date of the new
// file heads its pages. A file that cannot be opened reads as empty.
void SwitchDay(const std::string& fileName, std::string& newsDate) {
    close_file(NEWS_FILE);
    open_file(NEWS_FILE, fileName, FileMode::Read);
    newsDate = FirstField(read_line_from_file(NEWS_FILE));
}

}  // namespace

void ShowNewsLog() {
    int16_t newsShowsToday = 0;
    std::string newsDate;
    std::string newsLine;
    std::string newsDayChoice;

    open_file(NEWS_FILE, TODAYS_NEWS_FILE, FileMode::Read);
    newsDate = read_line_from_file(NEWS_FILE);
    ClearScreen();
    MoveCursor(1, 1);
    // Only the first page is headed by the clock's date; later pages show the
    // date of the file they come from.
    PrintHeading(date_string());
    newsShowsToday = 1;
    MoveCursor(FIRST_NEWS_ROW, 1);

    for (;;) {
        while (cursorRow < PAGE_FULL_ROW) {
            if (NewsEnded()) {
                cursorRow = PAGE_FULL_ROW;
                break;
            }
            newsLine = read_line_from_file(NEWS_FILE);
            PrintLine(newsLine);
        }
        MoveCursor(FOOTER_ROW, 1);
        newsDayChoice = newsShowsToday == 1 ? "(Y)esterday" : "(T)oday";
        if (!NewsEnded())
            PrintLine("|15(M)ore (Q)uit " + newsDayChoice);
        else
            PrintLine("|15(Q)uit " + newsDayChoice);
        newsDayChoice = "";

        // Keys that mean nothing on this page are passed over.
        for (;;) {
            WaitKey();
            if (keyPressed == "q") break;
            if (keyPressed == "m" && !NewsEnded()) break;
            if (keyPressed == "y" && newsShowsToday == 1) break;
            if (keyPressed == "t" && newsShowsToday == 0) break;
        }
        if (keyPressed == "q") break;
        if (keyPressed == "t") {
            newsShowsToday = 1;
            SwitchDay(TODAYS_NEWS_FILE, newsDate);
        } else if (keyPressed == "y") {
            newsShowsToday = 0;
            SwitchDay(YESTERDAY_FILE, newsDate);
        }
        ClearScreen();
        MoveCursor(1, 1);
        PrintHeading(newsDate);
        MoveCursor(FIRST_NEWS_ROW, 1);
    }

    close_file(NEWS_FILE);
    messageText = "You pocket the news log.";
    keyPressed = "";
}

}  // namespace dravenmoor::effects_detail
