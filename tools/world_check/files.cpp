// The files that the game reads by their own names: every one the game's
// list holds, and the title screens and the demonstration's art that those
// files name in turn.
#include "stages/stages.h"
#include "world_check/world_check.h"

namespace dravenmoor::world_check {

namespace {

// The title screens, DRAV-T1.ANS up to the number of them that the title
// count's first line gives; the password prompt shows one of them, drawn by chance.
constexpr char TITLE_COUNT[] = "DRAV-TN.DAT";
std::string TitleScreenName(long number) { return "DRAV-T" + std::to_string(number) + ".ANS"; }
// The document reader shows this art beside a page that holds the marker
// line, for the documents that the title menu and the play screen open.
constexpr char DEMO_MARKER[] = "**ANSIDEMO";
constexpr char DEMO_ART[] = "EXAMPLE.ANS";
const char* const DOCUMENTS[] = {"DRAV.INS", "DRAV.HIS"};
// More missing title screens than this are counted, not named.
constexpr size_t MOST_NAMED = 5;

void CheckTitleScreens() {
    auto lines = ReadLines(TITLE_COUNT);
    if (!lines) return;  // told with the game's list
    const std::string count = lines->empty() ? "" : lines->front();
    std::optional<long> titles = WholeNumber(count);
    if (!titles || *titles < 1 || *titles > 32767) {
        Report(TITLE_COUNT, 1, "the number of title screens must be a whole number from 1 up, not " + Quoted(count));
        return;
    }
    std::vector<std::string> missing;
    for (long title = 1; title <= *titles; ++title)
        if (!HasFile(TitleScreenName(title))) missing.push_back(TitleScreenName(title));
    if (missing.empty()) return;
    std::string names;
    for (size_t i = 0; i < missing.size() && i < MOST_NAMED; ++i) names += (i > 0 ? ", " : "") + missing[i];
    if (missing.size() > MOST_NAMED) names += " and " + std::to_string(missing.size() - MOST_NAMED) + " more";
    Report(TITLE_COUNT, 1,
           "names " + std::to_string(*titles) + " title screens, but " + names + (missing.size() == 1 ? " is" : " are") +
               " missing: the password prompt shows one of them, drawn by chance");
}

void CheckDemonstrations() {
    if (HasFile(DEMO_ART)) return;
    for (const char* document : DOCUMENTS) {
        auto lines = ReadLines(document);
        if (!lines) continue;
        for (size_t line = 0; line < lines->size(); ++line)
            if ((*lines)[line] == DEMO_MARKER)
                Report(document, static_cast<int>(line) + 1,
                       std::string("the page of this line shows the art ") + DEMO_ART + ", which is missing");
    }
}

}  // namespace

void CheckWorldFiles() {
    for (const WorldFile& file : WorldFiles())
        if (!HasFile(file.name)) ReportMissing(file.name, file.use);
    CheckTitleScreens();
    CheckDemonstrations();
}

}  // namespace dravenmoor::world_check
