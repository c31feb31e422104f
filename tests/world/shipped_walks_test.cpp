// The shipped world on foot: a new character of each start region walks its
// first squares through the runner, on a copy of the shipped data/ in a
// folder of its own, across a border into a neighbouring land.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"

using namespace dravenmoor::harness;

namespace {

// One key of a walk and where it leaves the player: the place, the region
// name and square number the screen shows, and the first line of the text
// window (the place's first description line, or the refusal of a way).
struct Step {
    std::string key;  // empty for the start place
    std::string place;
    std::string region;
    std::string text;
};

struct Walk {
    std::string start;
    std::string regionKey;  // the key that chooses the start region
    std::vector<Step> steps;
};

const std::vector<Walk>& Walks() {
    static const std::vector<Walk> walks = {
        {"Eagle",
         "1",
         {
             {"", "1-003", "Eagle", "Highfold, where the roads of Eagle begin."},
             {"8", "1-011", "Eagle", "The High Road."},
             {"6", "1-010-1", "Eagle", "Windcrag."},
             {"+", "1-010-2", "Eagle", "The Monastery of Windcrag."},
             {"-", "1-010-1", "Eagle", "Windcrag."},
             {"2", "1-004", "Eagle", "The Goat Track."},
             {"4", "1-003", "Eagle", "Highfold, where the roads of Eagle begin."},
             {"2", "1-002", "Eagle", "The Long Pass."},
             {"2", "2-077", "Delidia", "The foot of the Long Pass."},
         }},
        {"Shagwood",
         "2",
         {
             {"", "5-037-1", "Shagwood", "Mossbottom, under the eaves of Shagwood."},
             {"8", "5-037-1", "Shagwood", "A wall of thorns as high as a house bars the way. It would take fire."},
             {"+", "5-037-2", "Shagwood", "The Tree Halls."},
             {"-", "5-037-1", "Shagwood", "Mossbottom, under the eaves of Shagwood."},
             {"4", "5-036", "Shagwood", "The Fernway."},
             {"8", "5-014", "Shagwood", "The Deepwood."},
             {"4", "5-013", "Shagwood", "The Tanglewood."},
             {"6", "5-014", "Shagwood", "The Deepwood."},
             {"2", "5-036", "Shagwood", "The Fernway."},
             {"6", "5-037-1", "Shagwood", "Mossbottom, under the eaves of Shagwood."},
             {"6", "5-038", "Shagwood", "The Forest Edge."},
             {"6", "1-005", "Eagle", "The Shepherds' Downs."},
             {"6", "1-003", "Eagle", "Highfold, where the roads of Eagle begin."},
         }},
        {"Phorax",
         "3",
         {
             {"", "3-070", "Phorax", "Brasswick, in the smoke of Phorax."},
             {"6", "3-071-1", "Phorax", "The Forges of Phorax."},
             {"8", "3-071-2", "Phorax", "The Grinding Hall."},
             {"2", "3-071-1", "Phorax", "The Forges of Phorax."},
             {"4", "3-070", "Phorax", "Brasswick, in the smoke of Phorax."},
             {"4", "3-069", "Phorax", "The Shore Road."},
             {"4", "2-105", "Delidia", "The Tidewater Flats."},
             {"8", "2-095", "Delidia", "Hearthwick, in the green heart of Delidia."},
         }},
        {"Delidia",
         "4",
         {
             {"", "2-095", "Delidia", "Hearthwick, in the green heart of Delidia."},
             {"6", "2-096-1", "Delidia", "Millford."},
             {"2", "2-096-2", "Delidia", "Millford Quay."},
             {"2", "2-096-2", "Delidia", "The ferryman opens one eye. \"No token, no boat.\" He closes it again."},
             {"8", "2-096-1", "Delidia", "Millford."},
             {"4", "2-095", "Delidia", "Hearthwick, in the green heart of Delidia."},
             {"4", "2-132-1", "Delidia", "The Magpie Oak."},
             {"4", "2-093", "Delidia", "The Gate of the Labyrinth."},
         }},
    };
    return walks;
}

using Screen = std::vector<std::string>;

// The screens at the key waits after the news log (the first one is the
// start place), and the screen the run stopped on.
std::vector<Screen> WorldScreens(const std::string& output) {
    std::vector<std::string> lines = ScreenLines(output);
    std::vector<Screen> screens;
    for (size_t i = 0; i + 25 < lines.size(); ++i) {
        bool waited = lines[i].starts_with("=== wait ");
        bool last = lines[i + 25] == "=== waiting ===";
        if (!waited && !last) continue;
        size_t first = waited ? i + 1 : i;
        Screen screen(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(first) + 25);
        if (screen[0].starts_with("** ORLAVIAN NEWS LOG"))
            screens.clear();
        else
            screens.push_back(screen);
        if (last) break;
    }
    return screens;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Field(const std::string& row, size_t column, size_t width) {
    return row.size() < column ? "" : Trimmed(row.substr(column - 1, width));
}

}  // namespace

TEST(ShippedWalks, ANewCharacterOfEachStartRegionWalksIntoANeighbouringLand) {
    for (const Walk& walk : Walks()) {
        GameFolder folder;
        for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
            folder.copyShipped(entry.path().filename().string());
        // Someone sleeps on every square of the walk, so that no enemy waits
        // on the way and every key follows the way out.
        for (const Step& step : walk.steps) folder.write(step.place.substr(0, 5) + ".SLP", "Nobody\r\n");

        std::vector<std::string> arguments = {"--date", "12-14-2026", "--time", "36000", "--every",
                                              "--keys", "walker<enter>y", "--keys", "e",
                                              "--keys", "bob<enter>m1y", "--keys", "xn" + walk.regionKey + "x",
                                              "--keys", "q"};
        for (const Step& step : walk.steps)
            if (!step.key.empty()) arguments.insert(arguments.end(), {"--keys", step.key});
        arguments.push_back(folder.path());
        int status = 0;
        std::string output = RunRunner(arguments, status);
        ASSERT_EQ(status, 0) << walk.start;

        std::vector<Screen> screens = WorldScreens(output);
        ASSERT_EQ(screens.size(), walk.steps.size()) << walk.start << "\n" << output;
        for (size_t i = 0; i < screens.size(); ++i) {
            const Step& step = walk.steps[i];
            std::string where = walk.start + ", step " + std::to_string(i) + " (" + step.key + ")";
            EXPECT_EQ(Field(screens[i][5], 5, 9), step.region) << where;
            EXPECT_EQ(Field(screens[i][7], 5, 3), step.place.substr(2, 3)) << where;
            EXPECT_EQ(Trimmed(screens[i][13]), step.text) << where;
        }
    }
}
