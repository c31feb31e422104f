// The spell book: its slots and costs, the MP readout, the information of
// F, casting with C and the answers it leaves for the magic command.
#include "effects/effects_support.h"

using namespace dravenmoor;
using namespace dravenmoor::harness;
using namespace dravenmoor::effects_test;
using screen_test::Foregrounds;

namespace {

Outcome OpenBook(const std::string& keys) {
    PushKeys(keys);
    return RunGame(RunMagicScreen);
}

void Know(std::initializer_list<int16_t> spells) {
    for (int16_t spell : spells) knownSpells(spell) = 1;
}

// The text from a column on, trailing blanks cut.
std::string From(int row, int column, int width) {
    std::string cells = Cells(row, column, column + width - 1);
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

constexpr int16_t HEAL = 8;      // cost 3: "Health restored by 20."
constexpr int16_t TELEPORT = 5;  // a travel spell, no effect of its own

}  // namespace

TEST(SpellBook, NoSpellKnownDrawsNothing) {
    Visit visit;
    keyPressed = "m";
    effectResult = 4;
    std::string screen = ScreenText();
    EXPECT_EQ(OpenBook("q"), Outcome::Returned);
    EXPECT_EQ(effectResult, MAGIC_RESULT_NO_SPELLS);
    EXPECT_EQ(messageText, "You don't know any magic yet!");
    EXPECT_EQ(keyPressed, "m");
    EXPECT_EQ(PendingKeys(), 1);
    EXPECT_EQ(ScreenText(), screen);
}

// A record whose spells line is cut short reads the missing spells as -1.
// Whether the book has anything to show is decided by the spells known
// (above 0), not by the sum of the values, which such entries throw off.
TEST(SpellBook, SpellsCutShortInTheRecordCountAsUnknown) {
    {
        SCOPED_TRACE("spell 1 known, spell 2 cut short: the values sum to 0");
        Visit visit;
        knownSpells(1) = 1;
        knownSpells(2) = -1;
        EXPECT_EQ(OpenBook("f"), Outcome::WaitingForKeys);
        EXPECT_EQ(From(4, 16, 20), "Firebolt");
        EXPECT_EQ(From(5, 16, 20), "");
        EXPECT_EQ(From(19, 22, 50), "Spell number (1 to 1, or 0 to cancel):");
    }
    {
        SCOPED_TRACE("every spell cut short");
        Visit visit;
        for (int16_t spell = 1; spell <= 23; ++spell) knownSpells(spell) = -1;
        EXPECT_EQ(OpenBook("q"), Outcome::Returned);
        EXPECT_EQ(effectResult, MAGIC_RESULT_NO_SPELLS);
        EXPECT_EQ(messageText, "You don't know any magic yet!");
    }
}

TEST(SpellBook, KnownSpellsFillTheSlotsInOrder) {
    struct Slot {
        int row, column;
        std::string name, cost;
    };
    struct Case {
        const char* what;
        std::vector<int16_t> known;
        std::vector<Slot> slots;
        std::string prompt;
    };
    const Case cases[] = {
        {"spells 1, 3 and 14",
         {1, 3, 14},
         {{4, 16, "Firebolt", "3"}, {5, 16, "Ice Lance", "4"}, {6, 16, "Earthquake", "9"}, {7, 16, "", ""},
          {4, 48, "", ""}},
         "Spell number (1 to 3, or 0 to cancel):"},
        {"thirteen spells",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         {{15, 16, "Homeward", "10"}, {4, 48, "Banish", "7"}, {5, 48, "", ""}},
         "Spell number (1 to 13, or 0 to cancel):"},
        {"every spell",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         {{4, 16, "Firebolt", "3"}, {15, 16, "Homeward", "10"}, {4, 48, "Banish", "7"},
          {14, 48, "Sanctuary", "40"}},
         "Spell number (1 to 23, or 0 to cancel):"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        for (int16_t spell : c.known) knownSpells(spell) = spell % 2 == 0 ? 2 : 1;  // for good counts alike
        EXPECT_EQ(OpenBook("f"), Outcome::WaitingForKeys);
        for (const Slot& slot : c.slots) {
            EXPECT_EQ(From(slot.row, slot.column, 20), slot.name) << "row " << slot.row << ", column " << slot.column;
            EXPECT_EQ(From(slot.row, slot.column + 20, 3), slot.cost);
            if (!slot.name.empty()) {
                EXPECT_EQ(Foregrounds(slot.row, slot.column, slot.column), "7");
            }
            if (!slot.cost.empty()) {
                EXPECT_EQ(Foregrounds(slot.row, slot.column + 20, slot.column + 20), "E");
            }
        }
        EXPECT_EQ(From(19, 22, 50), c.prompt);
    }
}

TEST(SpellBook, MagicPointsReadout) {
    struct Case {
        int16_t mp;
        std::string shown;
    };
    for (const Case& c : {Case{7, " 7"}, Case{25, "25"}, Case{0, "No"}, Case{99, "99"}}) {
        SCOPED_TRACE(c.mp);
        Visit visit;
        Know({1});
        mp = c.mp;
        EXPECT_EQ(OpenBook(""), Outcome::WaitingForKeys);
        EXPECT_EQ(Cells(16, 44, 46), c.shown + " ");
        EXPECT_EQ(Foregrounds(16, 45, 45), "C");
    }
}

// The name and description of the spell in a slot; the next key, whatever
// it is, blanks both rows; a 0 changes nothing and the book stays open.
TEST(SpellBook, InformationOfASpell) {
    Visit visit;
    Know({3, 14});
    EXPECT_EQ(OpenBook("f2<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(18), Centred("Earthquake"));
    EXPECT_EQ(Row(19), Centred("Shakes the ground under a foe."));
    EXPECT_EQ(Foregrounds(18, 40, 40) + Foregrounds(19, 40, 40), "EA");
    EXPECT_EQ(OpenBook("f2<enter>8"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(18), "");
    EXPECT_EQ(Row(19), "");
    EXPECT_EQ(OpenBook("f0<enter>c0<enter>"), Outcome::WaitingForKeys);
    EXPECT_EQ(Row(19), "");
    EXPECT_EQ(effectResult, MAGIC_RESULT_NONE);
}

TEST(SpellBook, CastingPaysBeforeTheEffect) {
    struct Case {
        const char* what;
        int16_t spell, mpBefore, mpAfter, hpAfter, result;
        std::string message;
    };
    const Case cases[] = {
        {"exactly enough MP", HEAL, 3, 0, 25, MAGIC_RESULT_CAST, "Health restored by 20."},
        {"one point short", HEAL, 2, 2, 5, MAGIC_RESULT_CAST, "|12You don't have enough MP to cast that spell!"},
        {"a travel spell", TELEPORT, 1, 1, 5, TELEPORT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Visit visit;
        Know({TELEPORT, HEAL});
        mp = c.mpBefore;
        hp = 5;
        hpMax = 40;
        messageText = "before";
        EXPECT_EQ(OpenBook(c.spell == HEAL ? "c2<enter>" : "c1<enter>"), Outcome::Returned);
        EXPECT_EQ(mp, c.mpAfter);
        EXPECT_EQ(hp, c.hpAfter);
        EXPECT_EQ(effectResult, c.result);
        EXPECT_EQ(messageText, c.message);
        EXPECT_EQ(keyPressed, "");
    }
}

// An attack spell cast from the book leaves -1, never its damage, which the
// magic command would take for the number of a travel spell.
TEST(SpellBook, AnAttackCastFromTheBookAnswersMinusOne) {
    Visit visit;
    std::string lines;
    for (int16_t spell = 1; spell <= 23; ++spell) lines += spell == 2 ? "110\r\n110\r\n" : "000\r\n000\r\n";
    visit.folder.write("magic.eff", lines);
    Know({2});
    mp = 10;
    attackMin = attackMax = 4;
    EXPECT_EQ(OpenBook("c1<enter>"), Outcome::Returned);
    EXPECT_EQ(messageText, "10 damage!");
    EXPECT_EQ(effectResult, MAGIC_RESULT_CAST);
    EXPECT_EQ(mp, 6);
}

TEST(SpellBook, LeavingWithoutASpell) {
    for (const char* keys : {"q", "<esc>", "Q", "xc0<enter>q"}) {
        SCOPED_TRACE(keys);
        Visit visit;
        Know({HEAL});
        mp = 9;
        effectResult = 3;
        messageText = "kept";
        EXPECT_EQ(OpenBook(keys), Outcome::Returned);
        EXPECT_EQ(effectResult, MAGIC_RESULT_NONE);
        EXPECT_EQ(messageText, "kept");
        EXPECT_EQ(keyPressed, "");
        EXPECT_EQ(mp, 9);
    }
}
