// The user lists: two new characters registered, one after the other, on
// the password list and the handle list as they stand.
//
// Input: USERS.DAT, USERS.HND (a part of no bytes is a missing list).
//
// Promises: a registration either completes or changes neither list and
// says why; a completed one makes its character user n, where n - 1 is the
// number of password lines that name somebody: line n of both lists and the
// record USER<n> are its own, the lines before are as they were, and
// users.num holds n; after a completed registration the next one completes
// too, as user n + 1.
#include "fuzz/fuzz_support.h"
#include "records/lists.h"
#include "records/saving.h"
#include "records/user_record.h"

using namespace dravenmoor;
using namespace dravenmoor::fuzz;

namespace {

// Registers a new character as the login and the creation do: its number
// is one more than the lines of the password list.
SaveResult Register(const std::string& handle, const std::string& storedForm) {
    ResetPlayerState();
    playerName = handle;
    locationCode = revivePoint = "1-003";
    passwordCode = storedForm;
    passwordFound = 0;
    userNumber = static_cast<int16_t>(Lines(Read(PASSWORD_LIST)).size() + 1);
    return SavePlayer();
}

std::string StoredForm(char digit) { return "argon2id:" + std::string(64, digit); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 2);
    Run run;
    if (!parts[0].empty()) Write(PASSWORD_LIST, parts[0]);
    if (!parts[1].empty()) Write(HANDLE_LIST, parts[1]);
    std::string passwordsBefore = Read(PASSWORD_LIST), handlesBefore = Read(HANDLE_LIST);

    SaveResult save = Register("Newt", StoredForm('1'));
    ExpectNoOpenFiles();
    ExpectNoScratchFiles();
    if (registered != 1) {
        Expect(!save.saved && !save.problem.empty(), "a refused registration says why");
        Expect(Read(PASSWORD_LIST) == passwordsBefore && Read(HANDLE_LIST) == handlesBefore,
               "a refused registration changes neither list");
        return 0;
    }
    std::vector<std::string> oldPasswords = Lines(passwordsBefore);
    while (!oldPasswords.empty() && oldPasswords.back().empty()) oldPasswords.pop_back();
    std::vector<std::string> oldHandles = Lines(handlesBefore);
    size_t n = oldPasswords.size() + 1;
    Expect(userNumber == static_cast<int16_t>(n), "the character is user n, after the lines that name somebody");
    std::vector<std::string> passwords = Lines(Read(PASSWORD_LIST));
    std::vector<std::string> handles = Lines(Read(HANDLE_LIST));
    Expect(passwords.size() == n && handles.size() == n, "both lists end with the new character");
    Expect(std::equal(oldPasswords.begin(), oldPasswords.end(), passwords.begin()), "the password lines before are kept");
    Expect(std::equal(oldHandles.begin(), oldHandles.begin() + static_cast<long>(n - 1), handles.begin()),
           "the handle lines before are kept");
    Expect(passwords[n - 1] == StoredForm('1') && handles[n - 1] == "Newt", "line n of both lists is the character's");
    Expect(Lines(Read(UserRecordName(userNumber))).at(0) == "Newt", "the record names the character");
    Expect(text_to_number(Read("users.num")) == static_cast<double>(n), "users.num holds the newest number");

    Register("Ava", StoredForm('2'));
    Expect(registered == 1 && userNumber == static_cast<int16_t>(n + 1), "the next registration completes too");
    Expect(Lines(Read(HANDLE_LIST)).size() == n + 1 && Lines(Read(PASSWORD_LIST)).size() == n + 1,
           "the lists stay in step");
    return 0;
}
