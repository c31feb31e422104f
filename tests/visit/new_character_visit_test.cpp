// A whole first visit on the shipped world: a new password, the title menu,
// the creation of Bob, the news log, the world and the quit; then a second
// visit that finds Bob by the same password.
#include <gtest/gtest.h>

#include <filesystem>

#include "visit/visit_support.h"

using namespace dravenmoor::harness;
using dravenmoor::visit_test::Lines;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(NewCharacterVisit, BobIsCreatedRegisteredAndAnnounced) {
    GameFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedDataFolder()))
        folder.copyShipped(entry.path().filename().string());
    // Yesterday's news, so that the visit starts a new news day.
    folder.write("NEWS.TDY", "12-13-2026\r\n|09It's another beautiful sunny day in the land of Orlavia!\r\n");
    size_t earlierUsers = Lines(folder.read("USERS.DAT")).size();
    std::string number = std::to_string(earlierUsers + 1);

    int status = 0;
    std::string out = RunRunner({"--date", "12-14-2026", "--time", "36000",
                                 "--keys", "newpass<enter>y",    // a new password, confirmed
                                 "--keys", "e",                  // the title menu: enter
                                 "--keys", "bob<enter>m1y",      // Bob, a man, confirmed
                                 "--keys", "xn1x",               // hints, no story, Eagle, a key
                                 "--keys", "q",                  // the news log
                                 "--keys", "qyx",                // quit, yes, the end screen
                                 folder.path()},
                                status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.ends_with("=== ended ===\n")) << out;

    std::vector<std::string> record = Lines(folder.read("USER" + number));
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record[0], "Bob");
    EXPECT_EQ(record[2], "1-003");
    std::vector<std::string> handles = Lines(folder.read("USERS.HND"));
    ASSERT_EQ(handles.size(), earlierUsers + 1);
    EXPECT_EQ(handles.back(), "Bob");
    std::vector<std::string> passwords = Lines(folder.read("USERS.DAT"));
    ASSERT_EQ(passwords.size(), earlierUsers + 1);
    EXPECT_EQ(passwords.back().rfind("argon2id:", 0), 0u);
    EXPECT_FALSE(Contains(folder.read("USERS.DAT"), "NEWPASS"));
    EXPECT_EQ(folder.read("users.num"), " " + number + " \r\n");
    EXPECT_TRUE(Contains(folder.read("NEWS.TDY"), "\r\n|11A man named Bob has arrived in Orlavia!\r\n"));
    // Bob went to sleep where he stood.
    EXPECT_EQ(Lines(folder.read("1-003.SLP")).back(), "Bob");

    // The next visit finds Bob by the same password, typed in any case.
    out = RunRunner({"--date", "12-14-2026", "--time", "40000", "--keys", "NewPass<enter>", folder.path()}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Contains(out, "OK to log in as Bob?")) << out;
}
