// The boss of a place: its boss line names the enemy and the square of the
// fight, and a victory that the records hold is told in today's news.
#include "combat/combat.h"
#include "records/data_files.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

const std::string NO_BOSS = "No major foes nearby. To fight a normal enemy, simply walk in its direction.";
const std::string BOSS_KEY_FINAL = "1105";  // level file 11, entry 5

// FFEESSS: the enemy level file, the entry in it and the square of the
// fight. Any other line names no boss.
bool IsBossLine(const std::string& line) {
    return line.size() == 7 && line.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void FightBoss() {
    uint64_t before = failure_count();
    bool present = FindScriptEntry(LOC_TAG_BOSS, false);
    std::string bossLine = present ? ReadScriptLine() : std::string();
    CloseLocationScript();
    // A line that names no monster of its level file (entry 00, one past the
    // file's records, a missing file) is no boss either: no empty opponent,
    // no free victory, no news. A script or level file that is there but
    // cannot be read is told: the boss may be there.
    if (!IsBossLine(bossLine) ||
        !MonsterIsThere(ScriptNumber(bossLine.substr(0, 2)), ScriptNumber(bossLine.substr(2, 2)))) {
        if (failure_count() != before && IsReadError(last_failure_number()))
            ShowMessage("|12" + CouldNotBe("read", last_file_failure().file));
        else
            ShowMessage(NO_BOSS);
        return;
    }
    // The enemy travels to the battle in the north and south encounters.
    encounterLevel(DIRECTION_NORTH) = ScriptNumber(bossLine.substr(0, 2));
    encounterLevel(DIRECTION_SOUTH) = ScriptNumber(bossLine.substr(2, 2));
    battleKind = BATTLE_KIND_BOSS;
    // The player stands on the boss's square of the same region, in the same
    // sub-place, however far away, and pays no turn for it.
    locationCode.replace(2, 3, bossLine.substr(4, 3));
    // The victory is news once the battle's save holds it.
    if (RunBattle(BOSS_BATTLE_ARGUMENT)) {
        if (bossLine.starts_with(BOSS_KEY_FINAL))
            AnnounceNews("|11" + playerName + " has slain The Varkalen and saved Orlavia!");
        else
            AnnounceNews("|14" + playerName + " encountered the " + messageText + " and emerged victorious!");
    }
    messageText.clear();
}

}  // namespace dravenmoor
