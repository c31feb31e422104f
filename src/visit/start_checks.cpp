// What the start makes sure of before anyone plays: that the data folder is
// neither the shipped world in the game's sources nor a folder without a
// world, that this run is the only one on it, that it can be written, and
// that a change a stopped run left half made is finished first. The players take
// turns at one computer: a second window on the same folder would cross the
// first one's changes, so it is refused, and a folder that cannot be
// written would let a new player fill in every creation screen, or a
// character play a whole visit, for nothing.
#include <cerrno>

#include "records/journal.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "stages/stages.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string ASK_FOR_HELP = "|07Please tell whoever looks after this game.";

// Set by a refusal to play, until the next run's start.
bool playRefused = false;

void ShowLinesAndWait(const std::vector<std::string>& lines) {
    SetPrintColours(7, 0);
    ClearScreen();
    MoveCursor(2, 1);
    for (const std::string& line : lines) PrintLine(line);
    PrintLine("");
    PrintLine("|10<press any key to continue>");
    WaitKey();
    keyPressed.clear();
}

// Why a look failed, in words for an administrator: a look needs no right
// to write, so a refusal is the look's own.
std::string LookWords(int error) {
    if (error == EACCES || error == EPERM) return "this user may not look into it";
    return system_error_words(error);
}

// The names of the world's files, a few to a line.
std::vector<std::string> WorldFileLines(const std::string& colour) {
    std::vector<std::string> lines;
    std::string line;
    const std::vector<std::string>& names = WorldFileNames();
    for (size_t i = 0; i < names.size(); ++i) {
        std::string item = names[i] + (i + 1 < names.size() ? "," : ".");
        if (!line.empty() && line.size() + 1 + item.size() > 76) {
            lines.push_back(colour + line);
            line.clear();
        }
        line += (line.empty() ? "  " : " ") + item;
    }
    lines.push_back(colour + line);
    return lines;
}

std::vector<std::string> NoWorldLines() {
    std::vector<std::string> lines = {"|12There is no world in the data folder here:", "|14" + data_folder_path(),
                                      "|07It holds not one of the files that every world has:"};
    for (const std::string& line : WorldFileLines("|14")) lines.push_back(line);
    lines.insert(lines.end(), {"|07The game plays on a copy of the shipped world: the data/ folder of the",
                               "|07game's sources. Copy it here, or start the game with scripts/play, which",
                               "|07plays in play/ on a copy made the first time."});
    return lines;
}

[[noreturn]] void RefuseUnwritableFolder(const std::string& problem) {
    RefuseToPlay({"|12The game cannot write to its data folder:", "|14" + data_folder_path(), "|14(" + problem + ")",
                  "|07Nothing could be saved, so nobody can play until it can be written.", ASK_FOR_HELP});
}

}  // namespace

bool PlayRefused() { return playRefused; }

void RefuseToPlay(const std::vector<std::string>& lines) {
    playRefused = true;
    ShowLinesAndWait(lines);
    close_all_files();
    SetPrintColours(7, 0);
    ClearScreen();
    end_program();
}

std::vector<std::string> UnfinishedChangeLines(const std::string& problem) {
    return {"|12A change to the game's files could not be finished:", "|14" + problem,
            "|07It is kept in data/" + JournalFileName() + ", and will be finished when the game next",
            "|07starts. Nobody can play until then.", ASK_FOR_HELP};
}

std::vector<std::string> StuckChangeLines(const std::string& problem, const std::vector<std::string>& remedy) {
    std::vector<std::string> lines = {"|12A change to the game's files cannot be finished:", "|14" + problem,
                                      "|07This will not mend by itself."};
    for (const std::string& line : remedy) lines.push_back("|07" + line);
    if (remedy.empty()) lines.push_back("|07Whoever looks after this game must mend what is named above.");
    lines.push_back("|07Nobody can play until then.");
    return lines;
}

void PrepareDataFolder() {
    playRefused = false;
    int reason = 0;
    std::string failedLook;
    // The source tree's own data/ is the shipped world: no game is played
    // there, nor on a data/ that leads to it, and nothing is made in it. A
    // folder that cannot be looked at well enough to tell may be it.
    switch (look_for_source_tree(GameFolder(), reason, failedLook)) {
        case SourceTree::Yes:
            RefuseToPlay({"|12The data folder here is the shipped world, in the game's sources:",
                          "|14" + data_folder_path(), "|07A game played on it would change it.",
                          "|07Start the game with scripts/play: it plays in play/, on a copy of data/",
                          "|07made the first time. Or start it in a folder of your own that holds a copy."});
        case SourceTree::Unknown:
            RefuseToPlay({"|12The game cannot tell whether its data folder is the shipped world,",
                          "|12in the game's sources:", "|14" + data_folder_path(), "|07Its look at", "|14" + failedLook,
                          "|07failed (" + LookWords(reason) + ").",
                          "|07A game played on the shipped world would change it, so nobody can play",
                          "|07until the folder can be looked at.", ASK_FOR_HELP});
        case SourceTree::No:
            break;
    }
    // A folder without a single file of the world (an empty one) would start
    // a game with nothing in it: the start's boxes, one file after another,
    // then screens that are not there. It is refused as a missing one is, and
    // nothing is made in it, not even the lock's own file. A folder that
    // lacks only some files is played, and each missing file is told.
    switch (data_folder_holds_any(WorldFileNames(), reason)) {
        case FolderHolds::None: RefuseToPlay(NoWorldLines());
        case FolderHolds::Unknown:
            RefuseToPlay({"|12The game cannot look at the files of its data folder:", "|14" + data_folder_path(),
                          "|14(" + LookWords(reason) + ")", "|07Nobody can play until it can.", ASK_FOR_HELP});
        case FolderHolds::NoFolder:  // told by the claim below
        case FolderHolds::Some:
            break;
    }
    switch (claim_data_folder(reason)) {
        case FolderClaim::InUse:
            RefuseToPlay({"|12The game is already being played on this data folder:", "|14" + data_folder_path(),
                          "|07Only one window can play at a time. Finish the visit in the other one,",
                          "|07then start the game again."});
        case FolderClaim::Unavailable:
            RefuseToPlay({"|12The game cannot make sure that it alone plays on this data folder:",
                          "|14" + data_folder_path(), "|14(" + system_error_words(reason) + ")",
                          "|07Nobody can play until it can.", ASK_FOR_HELP});
        case FolderClaim::NoFolder:
            // The commonest mistake: the game started in another folder.
            RefuseToPlay({"|12There is no data folder here:", "|14" + data_folder_path(),
                          "|07The game plays on the data/ folder of the folder it is started in.",
                          "|07Start it in a folder that holds a copy of the game's data/, or start it",
                          "|07with scripts/play, which makes one for you."});
        case FolderClaim::WriteProtected:
            RefuseUnwritableFolder(system_error_words(reason));
        case FolderClaim::Claimed:
            break;
    }
    // Protected since the claim looked.
    std::string problem = data_folder_write_problem();
    if (!problem.empty()) RefuseUnwritableFolder(problem);
    for (const StartingChanges& found : FinishInterruptedChanges()) {
        // A fight's journal from an earlier version of the game has no check
        // that this one can trust; any other that fails it is damaged.
        const std::string what =
            found.journal == EARLIER_FIGHT_JOURNAL
                ? "|12data/" + found.journal + ", a fight left unfinished by an earlier version of the game,"
                : "|12data/" + found.journal + ", a change left unfinished by an earlier run,";
        const std::string why = found.journal == EARLIER_FIGHT_JOURNAL ? "|12cannot be carried out by this one."
                                                                       : "|12is damaged.";
        switch (found.outcome) {
            case StartingChanges::Outcome::Stuck: RefuseToPlay(StuckChangeLines(found.problem, found.remedy));
            case StartingChanges::Outcome::Blocked:
                if (!found.damaged) RefuseToPlay(UnfinishedChangeLines(found.problem));
                RefuseToPlay({what, why, "|07It could not be set aside:", "|14" + found.problem,
                              "|07Nobody can play until it is moved out of the data folder.", ASK_FOR_HELP});
            case StartingChanges::Outcome::SetAside:
                ShowLinesAndWait({what, why,
                                  "|07It has been set aside as data/" + found.setAsideAs +
                                      ", and nothing in it was carried out.",
                                  ASK_FOR_HELP});
                break;
            case StartingChanges::Outcome::Finished:
                // Finished, with a copy (the score list's backup) the disk
                // did not take.
                if (!found.problem.empty()) TellProblem(RankingProblemLines({found.problem}));
                break;
            case StartingChanges::Outcome::None:
                break;
        }
    }
}

}  // namespace dravenmoor
