// The stored form of passwords and the words of the special modes.
//
// A password is never kept as typed: the password list holds a salted slow
// hash of it (Argon2id). The salt is one per data folder, so that a password
// has exactly one stored form there: the login finds a character by comparing
// stored forms, and a mode is recognised by comparing passwordCode with the
// stored form of the mode's word. The mode words themselves are settings of
// the data folder, not part of the program.
#include "records/passwords.h"

#include <sodium.h>

#include <cstdint>
#include <map>
#include <vector>

#include "records/data_files.h"

#include "console/no_platform.h"

namespace dravenmoor {

namespace {

constexpr int16_t SETTING_FILE = 231;
constexpr int16_t SALT_FILE = 232;
const std::string SETTING_FILE_NAME = "PASSMODE.DAT";
const std::string SALT_FILE_NAME = "PWSALT.DAT";

constexpr int ERR_OUT_OF_MEMORY = 7;

// The hash's cost: about 20 ms on an ordinary desktop, so a login stays
// quick while every guess at a stolen password list stays expensive. The
// stored forms depend on these values: changing them turns every stored
// password into an unknown one.
constexpr unsigned long long HASH_PASSES = 2;
constexpr size_t HASH_MEMORY = 19 * 1024 * 1024;
constexpr size_t HASH_BYTES = 32;
constexpr size_t SALT_BYTES = crypto_pwhash_SALTBYTES;
constexpr size_t NEW_SALT_BYTES = 16;
const std::string STORED_FORM_PREFIX = "argon2id:";

// The setting file's key for each mode, in the order of PasswordMode.
const char* const MODE_KEYS[] = {"DEFAULT", "LONGPLAY", "HARD", "GOD", "DEBUGKIT"};

// Stored forms of mode words already hashed, by salt line and word: the
// modes are tested at every daily reset and ride refresh, and each hash is
// slow on purpose.
std::map<std::string, std::string> modeFormCache;

// What is known of the password whose stored form was made last, without
// keeping the password: the salt line and the stored form, and for each
// mode word set at that moment whether it was that word. Two texts have the
// same stored form only when they are the same text, so while passwordCode
// is this form, a mode is told by the words without another slow hash: a
// login hashes once.
struct LastPassword {
    std::string saltLine;
    std::string form;
    std::map<std::string, bool> wasModeWord;
};
LastPassword lastPassword;

bool SodiumReady() { return sodium_init() >= 0; }

// The first line of the salt file; false when the file is there but could
// not be read.
bool ReadSaltLine(std::string& line) {
    uint64_t before = failure_count();
    std::vector<std::string> lines = ReadDataLines(SALT_FILE, SALT_FILE_NAME);
    line = lines.empty() ? "" : lines[0];
    return failure_count() == before;
}

// The first line of the data folder's salt file; a missing or empty one is
// made first from fresh random bytes (not from the game's generator, whose
// draws stay the game's own). A salt file that cannot be read or looked at
// is never taken for a missing one: a new salt would make every stored
// password useless. "" when there is no salt to use, with the failure that
// says why (the salt file's, with its cause) the last one reported.
std::string FolderSaltLine() {
    std::string line;
    if (!ReadSaltLine(line)) return "";
    unsigned char fresh[NEW_SALT_BYTES];
    if (!line.empty() || !SodiumReady() || !secret_random_bytes(fresh, sizeof fresh)) return line;
    char hex[NEW_SALT_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, fresh, sizeof fresh);
    // A salt file that could not be opened gets nothing printed to it, and
    // one the disk did not take in full (its bytes, or its name put on the
    // disk) makes no stored form: a password stored with a salt that a
    // power cut takes away could never be recognised again.
    uint64_t before = failure_count();
    open_file(SALT_FILE, SALT_FILE_NAME, FileMode::Write);
    if (failure_count() != before) return "";
    print_to_file(SALT_FILE, hex);
    close_file(SALT_FILE);
    if (failure_count() != before) return "";
    return ReadSaltLine(line) ? line : "";
}

std::string HashWithSalt(const std::string& password, const std::string& saltLine) {
    if (saltLine.empty() || !SodiumReady()) return "";
    // Any text in the salt file works as a salt: it is condensed to the
    // salt's size.
    unsigned char salt[SALT_BYTES];
    crypto_generichash(salt, sizeof salt, reinterpret_cast<const unsigned char*>(saltLine.data()), saltLine.size(),
                       nullptr, 0);
    unsigned char hash[HASH_BYTES];
    if (crypto_pwhash(hash, sizeof hash, password.data(), password.size(), salt, HASH_PASSES, HASH_MEMORY,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        report_failure(ERR_OUT_OF_MEMORY, "Out of memory");
        return "";
    }
    char hex[HASH_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return STORED_FORM_PREFIX + hex;
}

// The word of each mode as the setting file gives it ("" when switched off),
// in the order of PasswordMode.
std::vector<std::string> ModeWords() {
    std::vector<std::string> words(std::size(MODE_KEYS));
    for (const std::string& line : ReadDataLines(SETTING_FILE, SETTING_FILE_NAME)) {
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // The last entry of a key counts.
        std::string key = upper_case(trim_left(trim_right(line.substr(0, equals))));
        for (size_t mode = 0; mode < words.size(); ++mode)
            if (key == MODE_KEYS[mode]) words[mode] = upper_case(trim_left(trim_right(line.substr(equals + 1))));
    }
    return words;
}

}  // namespace

std::string StoredPasswordForm(const std::string& password) {
    std::string saltLine = FolderSaltLine();
    lastPassword = {saltLine, HashWithSalt(password, saltLine), {}};
    for (const std::string& word : ModeWords())
        if (!word.empty()) lastPassword.wasModeWord[word] = word == password;
    return lastPassword.form;
}

std::string ModeWord(PasswordMode mode) { return ModeWords()[static_cast<size_t>(mode)]; }

bool PasswordIsMode(PasswordMode mode) {
    std::string word = ModeWord(mode);
    if (word.empty() || passwordCode.empty()) return false;
    // Without a salt no password of this folder has a stored form yet, so no
    // mode can match; a test of a mode never makes the salt.
    std::string saltLine;
    if (!ReadSaltLine(saltLine) || saltLine.empty()) return false;
    if (!lastPassword.form.empty() && passwordCode == lastPassword.form && saltLine == lastPassword.saltLine) {
        auto known = lastPassword.wasModeWord.find(word);
        if (known != lastPassword.wasModeWord.end()) return known->second;
    }
    std::string key = saltLine + '\n' + word;
    auto cached = modeFormCache.find(key);
    if (cached == modeFormCache.end()) cached = modeFormCache.emplace(key, HashWithSalt(word, saltLine)).first;
    return !cached->second.empty() && passwordCode == cached->second;
}

}  // namespace dravenmoor
