// What the start makes sure of before anyone plays: that this run is the
// only one on the data folder, that the folder can be written, and that a
// change a stopped run left half made is finished first. The players take
// turns at one computer: a second window on the same folder would cross the
// first one's changes, so it is refused, and a folder that cannot be
// written would let a new player fill in every creation screen, or a
// character play a whole visit, for nothing.
#include "records/journal.h"
#include "screen/screen.h"
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string ASK_FOR_HELP = "|07Please tell whoever looks after this game.";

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

[[noreturn]] void RefuseUnwritableFolder(const std::string& problem) {
    RefuseToPlay({"|12The game cannot write to its data folder:", "|14" + data_folder_path(), "|14(" + problem + ")",
                  "|07Nothing could be saved, so nobody can play until it can be written.", ASK_FOR_HELP});
}

}  // namespace

void RefuseToPlay(const std::vector<std::string>& lines) {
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
    // The source tree's own data/ is the shipped world: no game is played
    // there, nor on a data/ that leads to it, and nothing is made in it.
    if (is_source_tree(GameFolder()))
        RefuseToPlay({"|12The data folder here is the shipped world, in the game's sources:",
                      "|14" + data_folder_path(), "|07A game played on it would change it.",
                      "|07Start the game with scripts/play: it plays in play/, on a copy of data/",
                      "|07made the first time. Or start it in a folder of your own that holds a copy."});
    int reason = 0;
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
            case StartingChanges::Outcome::None:
                break;
        }
    }
}

}  // namespace dravenmoor
