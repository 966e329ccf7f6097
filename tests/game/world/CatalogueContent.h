#pragma once

#include <filesystem>
#include <string>

namespace catalogue_test {

// A content folder made once per test run: maps "CatalogueMaps/Map0" .. "Map19" (each an inactive
// root with a Map component, so nothing of the map runs), the game's characters
// "Characters/Character0" .. 4 labelled "ninja", "skin1" .. "skin4", and named templates under "Tables".
const std::filesystem::path& ContentFolder();

// Writes `text` to `relative` under the content folder.
void WriteFile(const std::string& relative, const std::string& text);

}  // namespace catalogue_test
