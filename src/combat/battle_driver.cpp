// One whole battle: the opening, the opponent, the rounds, the outcome and
// the closing.
#include "combat/combat.h"
#include "records/saving.h"
#include "screen/screen.h"
#include "world/world.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t BLANK_STRIP_ROW = 14;
constexpr int16_t BLANK_STRIP_COLUMN = 2;
constexpr int16_t BLANK_STRIP_WIDTH = 8;
constexpr int16_t OPPONENT_NAME_ROW = 14;
constexpr int16_t OPPONENT_NAME_COLUMN = 52;
constexpr int16_t APPROACH_ROW = 18;
constexpr int16_t APPROACH_COLUMN = 24;
constexpr int16_t OPPONENT_NAME_COLOUR = 13;
constexpr int16_t APPROACH_COLOUR = 14;
constexpr int16_t VICTORY_KEY_ROW = 22;

void OpenBattleScreen() {
    bossId = BOSS_ID_NONE;
    ShowMessage("|12*BATTLE!*");
    ShowArt("BATTLE.ANS");
    MoveCursor(BLANK_STRIP_ROW, BLANK_STRIP_COLUMN);
    PrintPlain(std::string(BLANK_STRIP_WIDTH, ' '));
}

// A monster is read before the battle opens: one whose level file is
// there but cannot be read refuses the fight, with the file and why on the
// message line, and the enemy stays where it was.
bool RefuseUnreadableMonster(int16_t target) {
    if (LoadMonster(target)) return false;
    ShowMessage("|12" + CouldNotBe("read", last_file_failure().file));
    return true;
}

void AnnounceOpponent() {
    textColour = OPPONENT_NAME_COLOUR;
    MoveCursor(OPPONENT_NAME_ROW, OPPONENT_NAME_COLUMN);
    PrintPlain(enemyName);
    MoveCursor(APPROACH_ROW, APPROACH_COLUMN);
    textColour = APPROACH_COLOUR;
    PrintPlain("You are approached by " + enemyName + "!");
}

void SnapshotPlayerStats() {
    retreatFlag = 0;
    enemyLifeShield = 0;
    savedPlayerResist = playerResist;
    savedPlayerWeak = playerWeak;
    savedWeaponElement = weaponElement;
    savedEvadePct = evadePct;
    savedStrength = strength;
    savedDefense = defense;
    savedAttackMin = attackMin;
    savedAttackMax = attackMax;
    maxDamageFlag = 0;
    enemyCataclysmCast = 0;
    enemyLifeCasts = 0;
}

// After the player's command: the opponent's turn when it still stands and
// the command took a turn; otherwise a fallen opponent rises or is slain.
void FinishRound() {
    if (retreatFlag == 0 && enemyHp > 0 && keyPressed != KEY_NO_TURN) {
        ChooseEnemyAction();
        DamagePlayer();
    } else if (enemyHp <= 0) {
        ReviveOrSlayEnemy();
    }
}

// Rounds until one of the two has fallen or the player has left; the test
// comes after a whole round, so at least one round is played.
void RunBattleRounds() {
    do {
        StartRound();
        FinishRound();
    } while (hp >= 1 && enemyHp >= 1 && retreatFlag != 1);
}

// Whatever a spell or item did to the player's battle stats lasts only for
// the battle; a minimum damage raised above its start value stays.
void RestorePlayerStats() {
    if (attackMin < savedAttackMin) attackMin = savedAttackMin;
    weaponElement = savedWeaponElement;
    playerResist = savedPlayerResist;
    playerWeak = savedPlayerWeak;
    attackMax = savedAttackMax;
    strength = savedStrength;
    defense = savedDefense;
    deathShield = 0;
    evadePct = savedEvadePct;
}

// Whether the battle was won: the opponent fell and the player did not
// leave it.
bool Won() { return retreatFlag != 1 && hp >= 1; }

// Returns the lines of what the outcome could not keep, for the battle's
// end to tell.
std::vector<std::string> DecideOutcome(int16_t target) {
    if (hp < 1) LoseBattle();
    if (battleKind == BATTLE_KIND_BOSS) messageText = enemyName;
    if (battleKind == BATTLE_KIND_NORMAL) encounterLevel(target) = 0;
    if (retreatFlag != 1) return WinBattle();
    EscapeBattle();
    return {};
}

// Returns whether the records hold a victory. What the fight could not keep
// and a save that failed are told in one notice.
bool CloseBattle(std::vector<std::string> notice) {
    if (battleKind > BATTLE_KIND_PVP_OFFSET) {
        victimNumberText.clear();
        attackerObjectPronoun.clear();
        attackerSubjectPronoun.clear();
        attackerPossessivePronoun.clear();
    }
    battleKind = BATTLE_KIND_NORMAL;
    SaveResult save = SavePlayer();
    if (!save.saved && notice.empty()) {
        // The victory is read before the failed save is told over it.
        if (Won()) {
            MoveCursor(VICTORY_KEY_ROW, 1);
            PrintLine("|10<press any key to continue>");
            WaitKey();
        }
        notice = SaveProblemLines(save);
    } else if (!save.saved) {
        notice.insert(notice.end(), {"|12Your character could not be saved either:", "|14" + save.problem,
                                     "|07What you did since the last save is not kept."});
        notice.push_back("|07Please tell whoever looks after this game.");
    } else if (!notice.empty()) {
        notice.push_back("|07Please tell whoever looks after this game.");
    }
    if (!notice.empty()) TellProblem(notice);
    ShowVitals(STATUS_ROW, STATUS_HP_COLUMN, STATUS_MP_COLUMN);
    keyPressed.clear();
    ShowLocation(LOCATION_MODE_REDRAW);
    battleMenu.fill(0);
    return save.saved && Won();
}

}  // namespace

bool RunBattle(int16_t target) {
    if (battleKind > BATTLE_KIND_PVP_OFFSET ? RefuseSleeperAttack(target) : RefuseUnreadableMonster(target)) {
        battleKind = BATTLE_KIND_NORMAL;
        keyPressed.clear();
        return false;
    }
    OpenBattleScreen();
    if (battleKind > BATTLE_KIND_PVP_OFFSET) LoadSleeperOpponent(target);
    AnnounceOpponent();
    SnapshotPlayerStats();
    RunBattleRounds();
    enemySpells.fill(0);
    RestorePlayerStats();
    return CloseBattle(DecideOutcome(target));
}

}  // namespace dravenmoor
