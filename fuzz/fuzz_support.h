// What the fuzz harnesses share. Each harness (fuzz/<name>_fuzz.cpp) hands
// one input to one reader of data that the game did not write itself, then
// checks the reader's own promises; a broken promise aborts with its text,
// so libFuzzer keeps the input like any crash.
//
// An input is one or more parts separated by the three bytes 1 2 3: the
// data files the harness writes (a data file of the game never holds these
// bytes, so a file of data/ is a whole input as it stands) and, where a
// harness plays keys, a last part of keys (see KeyScript).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

// The harness's entry, called by libFuzzer or by the replay of fuzz/.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace dravenmoor::fuzz {

inline const std::string FILE_SEPARATOR = "\x01\x02\x03";

// The input's parts; parts it does not hold are empty.
std::vector<std::string> SplitInput(const uint8_t* data, size_t size, size_t count);

// The headless console on this process's game folder, whose data/ is
// emptied first; the test clock at the given date and time; the program
// state as InitializeProgram leaves it, with the play regime armed unless
// the harness plays the start-up.
struct Run {
    explicit Run(bool playRegime = true, const std::string& date = "03-02-2027", double seconds = 36000);
    const harness::GameFolder& folder;
};

// Copies the fixture world of the tests into data/.
void CopyFixtureWorld();
// Copies files of the shipped data/ folder.
void CopyShipped(const std::vector<std::string>& names);

// The bytes of an input's key part as a key script: printable bytes are
// their keys, CR and LF Enter, 8 Backspace, 9 Tab, 27 Escape, bytes from
// 128 on the arrows, paging and function keys in turn; other bytes are
// dropped.
std::string KeyScript(const std::string& bytes);
// Puts the keys on the script; once they are used up, the run is given
// `answer` up to `times` more times before it stops for keys.
void PlayKeys(const std::string& keyBytes, const std::string& answer, int times);

// Runs game code to its return or the end of the program.
harness::Outcome Play(const std::function<void()>& code);

// --- The world -----------------------------------------------------------------
// The fixture world, a frame that clears the screen, and Bob, user 1 of the
// user lists, standing at the place with a new character's state, 500 gold
// and the spells of the fixture world's travel and battle entries known.
void StandInFixtureWorld(const std::string& place);
// Holdings of items 1 to 80 from the bytes (each byte modulo 3: none, one,
// or two, a sharpened weapon or a coffer holding gold); no bytes: none.
void HoldItems(const std::string& bytes);
// The play screen drawn in the mode, then the command loop with the keys: a
// key chooses a command, which reads its further keys from the script.
// After every command the world's promises are checked: no file is left
// open, no scratch file is left, the cursor stands on the screen, the
// player stands at a place, no battle is left running, the turns are from 0
// to unlimited, the experience and the gold at most their maxima, and HP
// and MP at most their maxima. The loop ends when the keys are used up, the
// player quits or the visit ends. At the end every place's script is as it
// was: the game only reads them.
void PlayCommands(const std::string& keyBytes, int16_t mode);

// A broken promise: the text goes to the error output and the run aborts.
[[noreturn]] void Broken(const std::string& promise);
inline void Expect(bool kept, const std::string& promise) {
    if (!kept) Broken(promise);
}

// The promises every reader keeps.
// The console cursor stands on the screen, the game's own cursor on one of
// its rows.
void ExpectCursorsOnScreen();
// No file is left open.
void ExpectNoOpenFiles();
// No scratch file of an unfinished write is left in data/.
void ExpectNoScratchFiles();
// Every cell of the screen has a colour of the console.
void ExpectScreenColours();

// The player variables that a user record holds, with the last play date
// (messageText), to compare two states.
struct PlayerSnapshot {
    std::string playerName, locationCode, revivePoint, messageText, playerSex;
    std::vector<int16_t> numbers;  // the numbers of the record, in its order
    std::vector<int16_t> items;    // holdings 1-80
    std::vector<int16_t> spells;   // spells 1-23
    bool operator==(const PlayerSnapshot&) const = default;
};
PlayerSnapshot TakePlayer();
// What differs between two snapshots, in words ("" when nothing).
std::string Difference(const PlayerSnapshot& a, const PlayerSnapshot& b);

// The lines of a data file's bytes as the console reads them (CR, LF, CR LF
// or LF CR end a line, byte 26 ends the file).
std::vector<std::string> Lines(const std::string& bytes);
// The bytes of a data file ("" when missing), whatever the case of its name.
std::string Read(const std::string& name);
bool Exists(const std::string& name);
void Write(const std::string& name, const std::string& bytes);

}  // namespace dravenmoor::fuzz
