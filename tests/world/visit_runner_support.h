// What the whole-visit tests of the world share: a game folder holding the
// shipped screens, settings and boss characters with the fixture world in
// place of the shipped one.
#pragma once

#include <cctype>
#include <filesystem>
#include <string>

#include "support/harness.h"

namespace dravenmoor::world_test {

// Files of the shipped world, which the fixture world stands in for.
inline bool IsWorldFile(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.ends_with(".LOC") || upper.starts_with("ENEMIES.") || upper.starts_with("ITEM.") ||
           upper.starts_with("MAGIC.") || upper == "MP.CST";
}

inline void PrepareVisit(const harness::GameFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(harness::ShippedDataFolder())) {
        std::string name = entry.path().filename().string();
        if (!IsWorldFile(name)) folder.copyShipped(name);
    }
    folder.copyFixtureWorld();
}

}  // namespace dravenmoor::world_test
