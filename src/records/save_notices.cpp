// What the player is told when the records cannot keep what happened: a
// save that did not reach the disk, or a fight that could not be settled.
// Nothing is ever lost without a word.
#include "records/data_files.h"
#include "records/saving.h"
#include "screen/screen.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t NOTICE_FIRST_ROW = 14;
constexpr int16_t NOTICE_LAST_ROW = 22;

// Blanks the rows of the notice.
void ClearNoticeRows() {
    for (int16_t row = NOTICE_FIRST_ROW; row <= NOTICE_LAST_ROW; ++row) {
        MoveCursor(row, 1);
        PrintLine("");
    }
}

}  // namespace

// Once read, the notice goes: what follows is not taken for a second one.
void TellProblem(const std::vector<std::string>& lines) {
    ClearNoticeRows();
    MoveCursor(NOTICE_FIRST_ROW, 1);
    for (const std::string& line : lines) PrintLine(line);
    PrintLine("");
    PrintLine("|10<press any key to continue>");
    WaitKey();
    keyPressed.clear();
    ClearNoticeRows();
    MoveCursor(NOTICE_FIRST_ROW, 1);
}

std::vector<std::string> SaveProblemLines(const SaveResult& save) {
    if (save.saved) return {};
    return {"|12Your character could not be saved:", "|14" + save.problem,
            "|07What you did since the last save is not kept. Please tell whoever looks", "|07after this game."};
}

void TellSaveProblem(const SaveResult& save) {
    if (!save.saved) TellProblem(SaveProblemLines(save));
}

std::vector<std::string> RankingProblemLines(const std::vector<std::string>& problems) {
    if (problems.empty()) return {};
    std::vector<std::string> lines = {"|12The rankings could not be updated in full:"};
    for (const std::string& problem : problems) lines.push_back("|14" + problem);
    lines.push_back("|07Please tell whoever looks after this game.");
    return lines;
}

void TellRankingProblems(const std::vector<std::string>& problems) {
    if (!problems.empty()) TellProblem(RankingProblemLines(problems));
}

bool SaveThenAnnounce(const std::vector<std::string>& news) {
    SaveResult save = SavePlayer();
    if (!save.saved) {
        TellSaveProblem(save);
        return false;
    }
    for (const std::string& line : news)
        if (!line.empty() && !AnnounceNews(line)) break;  // told once
    return true;
}

void TellDeathSaveProblem(const SaveResult& save) {
    if (save.saved) return;
    TellProblem({"|12Your death could not be saved:", "|14" + save.problem,
                 "|07The game tries once more as your visit ends. Please tell whoever looks after",
                 "|07this game."});
}

void TellUnwritten(const std::string& headline, const std::string& fileName) {
    TellProblem({"|12" + headline, "|14" + CouldNotBe("written", fileName),
                 "|07Please tell whoever looks after this game."});
}

bool AnnounceNews(const std::string& line) {
    if (AppendLine(TODAYS_NEWS_FILE, line)) return true;
    TellUnwritten("The news could not tell of it:", TODAYS_NEWS_FILE);
    return false;
}

}  // namespace dravenmoor
