// The Debug Kit's menu: who may open it, its questions in order and their
// screens, the items and spells it gives, the level it raises to and the
// gold it sets.
#include <memory>
#include <vector>

#include "effects/effects_support.h"
#include "records/lists.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;
using screen_test::Foregrounds;

namespace {

constexpr int ITEM_QUESTIONS = 71;
constexpr int SPELL_QUESTIONS = 20;
const std::string COMPLETE = "Debug alterations complete. Enjoy! (:";

// The answers to the item and spell questions: the same key to each,
// except where an item or spell question is answered otherwise.
std::string YesNoKeys(char each = 'n') { return std::string(ITEM_QUESTIONS + SPELL_QUESTIONS, each); }

// Runs the menu as the Debug Kit opens it.
Outcome RunMenu(const std::string& keys, int16_t inBattle = 0) {
    itemInUse = ITEM_DEBUG_KIT;
    PushKeys(keys);
    Outcome outcome = Apply(EFFECT_DEBUG_MENU, 0, inBattle);
    itemInUse = 0;
    return outcome;
}

// Row 3 at every key wait.
std::shared_ptr<std::vector<std::string>> WatchQuestions() {
    auto questions = std::make_shared<std::vector<std::string>>();
    SetKeyWaitHook([questions] { questions->push_back(Row(3)); });
    return questions;
}

// A level-10 character whose threshold has followed the rule from level 1.
void LevelTen() {
    level = 10;
    expNext = 1300;
    experience = 1250;
    hpMax = 200;
    hp = 12;
    mpMax = 40;
    mp = 3;
    strength = 7;
}

}  // namespace

TEST(DebugMenu, QuestionsInOrder) {
    Visit visit;
    LevelTen();
    auto questions = WatchQuestions();
    EXPECT_EQ(RunMenu(YesNoKeys() + "<enter><enter>"), Outcome::Returned);
    SetKeyWaitHook(nullptr);
    std::vector<std::string> expected;
    for (int item = 2; item <= 80; ++item) {
        if ((item >= 40 && item <= 45) || item == 48 || item == 68) continue;
        std::string name = item == 6 ? "Herb (Cair Delidia version)" : ReadItemName(static_cast<int16_t>(item));
        expected.push_back("Stock inventory with " + name + "? (Y/N)");
    }
    for (int spell = 1; spell <= 23; ++spell)
        if (spell < 18 || spell > 20)
            expected.push_back("Permanently learn " + ReadSpellName(static_cast<int16_t>(spell)) + " magic? (Y/N)");
    // The two number fields wait for their keys on the prompt's row.
    expected.push_back("Increase level to (11-50):");
    expected.push_back("Set amount of gold on hand (0-30000):");
    ASSERT_EQ(questions->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The key wait of a field sees it as the field editor draws it.
        std::string question = (*questions)[i];
        EXPECT_EQ(question.substr(0, expected[i].size()), expected[i]) << "question " << i + 1;
    }
    EXPECT_EQ(expected[4], "Stock inventory with Herb (Cair Delidia version)? (Y/N)");
    EXPECT_EQ(expected[ITEM_QUESTIONS - 1], "Stock inventory with " + ReadItemName(80) + "? (Y/N)");
}

// Each question alone on a cleared screen: the title in 14, the question in
// 10, on background 0.
TEST(DebugMenu, QuestionScreens) {
    struct Case {
        std::string keys;
        std::string question;
    };
    const Case cases[] = {
        {"", "Stock inventory with Healing Herb? (Y/N)"},
        {std::string(ITEM_QUESTIONS, 'n'), "Permanently learn Firebolt magic? (Y/N)"},
        {YesNoKeys(), "Increase level to (11-50):"},
        {YesNoKeys() + "12<enter>", "Set amount of gold on hand (0-30000):"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Visit visit;
        LevelTen();
        for (int row = 1; row <= 25; ++row) screen_test::FillRow(row);
        EXPECT_EQ(RunMenu(c.keys), Outcome::WaitingForKeys);
        EXPECT_EQ(Row(1), "**DEBUG**");
        EXPECT_EQ(Foregrounds(1, 1, 9), "EEEEEEEEE");
        EXPECT_EQ(Row(2), "");
        EXPECT_EQ(Row(3).substr(0, c.question.size()), c.question);
        EXPECT_EQ(Foregrounds(3, 1, 1), "A");
        EXPECT_EQ(screen_test::Backgrounds(3, 1, 1), "0");
        for (int row = 4; row <= 25; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
    }
}

TEST(DebugMenu, AnswersStockItemsAndTeachSpells) {
    Visit visit;
    LevelTen();
    EmptyInventory();
    inventory(ITEM_DEBUG_KIT) = 1;
    inventory(ITEM_ENCHANTED_COFFER) = 25;  // 2400 gold in it
    inventory(49) = 6;                       // a sharpened Short Sword
    inventory(3) = 1;
    knownSpells(1) = 1;
    knownSpells(2) = 1;
    knownSpells(21) = 1;
    // Yes to items 2 (the first question), 46, 49 and 80 (the last), and to
    // spells 1, 17 and 21; no to everything else, items 3 and 50 included.
    std::string keys = YesNoKeys();
    auto answerYes = [&keys](int question) { keys[question - 1] = 'y'; };
    answerYes(1);                    // item 2
    answerYes(39);                   // item 46
    answerYes(41);                   // item 49
    answerYes(ITEM_QUESTIONS);       // item 80
    answerYes(ITEM_QUESTIONS + 1);   // spell 1
    answerYes(ITEM_QUESTIONS + 17);  // spell 17
    answerYes(ITEM_QUESTIONS + 18);  // spell 21
    // Keys other than y and n answer nothing.
    keys.insert(0, "x<enter><esc>");
    EXPECT_EQ(RunMenu(keys + "<enter>1234<enter>"), Outcome::Returned);
    EXPECT_EQ(PendingKeys(), 0);
    for (int16_t item = 1; item <= 80; ++item) {
        int16_t expected = item == 2 || item == 3 || item == 46 || item == 49 || item == 80 ? 1 : 0;
        EXPECT_EQ(inventory(item), expected) << "item " << item;
    }
    int16_t spells[24] = {};
    spells[1] = spells[17] = spells[21] = 2;
    spells[2] = 1;
    for (int16_t spell = 1; spell <= 23; ++spell) EXPECT_EQ(knownSpells(spell), spells[spell]) << "spell " << spell;
    EXPECT_EQ(gold, 1234);
    EXPECT_EQ(level, 10);
    EXPECT_EQ(messageText, COMPLETE);
    EXPECT_EQ(keyPressed, "");
}

TEST(DebugMenu, LevelRaisedAsVictoriesRaiseIt) {
    struct Stats {
        int16_t level, experience, expNext, hpMax, hp, mpMax, mp, strength;
        bool operator==(const Stats&) const = default;
    };
    struct Case {
        Stats before;
        std::string typed;
        Stats after;
    };
    const Stats TEN{10, 1250, 1300, 200, 12, 40, 3, 7};
    const Case cases[] = {
        // Forty levels: the maxima held at 999 and 99, strength from every
        // even level from 12 to 50, the experience at the last threshold.
        {TEN, "99", {50, 25480, 26500, 999, 999, 99, 99, 27}},
        {TEN, "50", {50, 25480, 26500, 999, 999, 99, 99, 27}},
        {TEN, "13", {13, 1800, 2080, 260, 260, 55, 55, 8}},
        {{1, 0, 40, 20, 5, 10, 1, 0}, "3", {3, 100, 180, 60, 60, 20, 20, 1}},
        {{49, 25000, 25480, 990, 3, 90, 0, 30}, "50", {50, 25480, 26500, 999, 999, 95, 95, 31}},
        // A target at or below the level, or none, changes nothing.
        {TEN, "10", TEN},
        {TEN, "5", TEN},
        {TEN, "0", TEN},
        {TEN, "", TEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.level) + " to " + c.typed);
        Visit visit;
        const Stats& b = c.before;
        level = b.level;
        experience = b.experience;
        expNext = b.expNext;
        hpMax = b.hpMax;
        hp = b.hp;
        mpMax = b.mpMax;
        mp = b.mp;
        strength = b.strength;
        EXPECT_EQ(RunMenu(YesNoKeys() + c.typed + "<enter>500<enter>"), Outcome::Returned);
        EXPECT_EQ((Stats{level, experience, expNext, hpMax, hp, mpMax, mp, strength}), c.after);
        EXPECT_EQ(gold, 500);
    }
}

// At level 50 there is no level question: the gold question follows the
// last spell question.
TEST(DebugMenu, NoLevelQuestionAtTheTop) {
    Visit visit;
    level = 50;
    expNext = 26500;
    experience = 25480;
    EXPECT_EQ(RunMenu(YesNoKeys()), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(3).substr(0, 37), "Set amount of gold on hand (0-30000):");
    EXPECT_EQ(RunMenu(YesNoKeys() + "77<enter>"), Outcome::Returned);
    EXPECT_EQ(level, 50);
    EXPECT_EQ(gold, 77);
}

// The amount is read wide: an amount above 30000 that would wrap to a
// small number in 16 bits still gives 30000.
TEST(DebugMenu, GoldSetWithinItsLimit) {
    struct Case {
        std::string typed;
        int16_t gold;
    };
    const Case cases[] = {
        {"0", 0}, {"", 0}, {"30000", 30000}, {"30001", 30000}, {"70000", 30000}, {"99999", 30000}, {"00450", 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Visit visit;
        LevelTen();
        gold = 900;
        EXPECT_EQ(RunMenu(YesNoKeys() + "<enter>" + c.typed + "<enter>"), Outcome::Returned);
        EXPECT_EQ(gold, c.gold);
    }
}

// In a battle, or reached by anything but the Debug Kit, the code does
// nothing at all: no screen, no key read, the kit kept, the message left.
TEST(DebugMenu, OnlyTheKitOutsideABattleOpensIt) {
    struct Case {
        int16_t itemInUse, inBattle;
    };
    const Case cases[] = {
        {ITEM_DEBUG_KIT, 1},
        {0, 0},   // a spell, or a call of the engine's own
        {44, 0},  // another item whose use line carries the code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemInUse) + (c.inBattle ? " in battle" : ""));
        Visit visit;
        LevelTen();
        inventory(ITEM_DEBUG_KIT) = 1;
        gold = 900;
        messageText = "the line's own text";
        keyPressed = "u";
        std::string screen = ScreenText();
        itemInUse = c.itemInUse;
        PushKeys("yyy");
        EXPECT_EQ(Apply(EFFECT_DEBUG_MENU, 0, c.inBattle), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 3);
        EXPECT_EQ(ScreenText(), screen);
        EXPECT_EQ(inventory(ITEM_DEBUG_KIT), 1);
        EXPECT_EQ(messageText, "the line's own text");
        EXPECT_EQ(keyPressed, "u");
        EXPECT_EQ(gold, 900);
    }
}

// Used from the inventory screen the kit opens the menu and is gone after
// it, whatever the consumption of its use line left; the screen closes.
TEST(DebugMenu, UsedFromTheInventory) {
    for (int16_t kits : {1, 2}) {
        SCOPED_TRACE(kits);
        Visit visit;
        LevelTen();
        EmptyInventory();
        inventory(ITEM_STARTER) = 1;
        inventory(ITEM_DEBUG_KIT) = kits;
        PushKeys("u2<enter>" + YesNoKeys() + "<enter><enter>");
        EXPECT_EQ(RunGame(RunInventoryScreen), Outcome::Returned);
        EXPECT_EQ(PendingKeys(), 0);
        EXPECT_EQ(inventory(ITEM_DEBUG_KIT), 0);
        EXPECT_EQ(messageText, COMPLETE);
        EXPECT_EQ(gold, 0);
        EXPECT_EQ(itemInUse, 0);
        EXPECT_EQ(keyPressed, "");
    }
}
