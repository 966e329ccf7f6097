/*
 * Builds a temporary content folder for the tests and removes it when the program ends. The first
 * call of ContentFolder creates it from generated map and table templates and from copies of the
 * game's characters, materials and sprites. WriteFile goes through the same function, so it may be
 * the call that creates the folder.
 */
#include "CatalogueContent.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "game/core/PhysicsLayers.h"

namespace catalogue_test {

namespace {

std::string MapTemplate(int index) {
  return R"({ "name": "Map)" + std::to_string(index) +
         R"(", "root": { "active": false, "components": [ { "type": "Map" } ] } })";
}

// Takes the root as a parameter because MakeFolder runs while the static folder is still being
// initialised; going through ContentFolder there would enter that initialisation again.
void WriteUnder(const std::filesystem::path& root, const std::string& relative, const std::string& text) {
  const std::filesystem::path file = root / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::filesystem::path MakeFolder() {
  // The process id keeps test programs that run side by side out of each other's folder; ids are
  // reused, so leftovers are cleared first.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quorvex-catalogue-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  for (int i = 0; i < 20; ++i)
    WriteUnder(root, "CatalogueMaps/Map" + std::to_string(i) + ".json", MapTemplate(i));
  // The game's own characters: built-in resources are cached by path for the whole program.
  std::filesystem::create_directories(root / "Characters");
  const std::filesystem::path content = std::filesystem::path(QUORVEX_SOURCE_DIR) / "content";
  // Without the recursive option this copies the files directly inside the folder and leaves
  // subfolders out.
  std::filesystem::copy(content / "Characters", root / "Characters");
  // What the characters name: their layers, materials and portraits.
  std::filesystem::create_directories(root / "Materials");
  std::filesystem::copy(content / "Materials", root / "Materials");
  std::filesystem::create_directories(root / "Sprites");
  std::filesystem::copy(content / "Sprites", root / "Sprites");
  (void)Quorvex::PhysicsLayers().Load(content / Quorvex::PhysicsLayers::kFile);
  WriteUnder(root, "Tables/Bear.json", R"({ "root": {} })");
  WriteUnder(root, "Tables/PuffEffect.json", R"({ "root": {} })");
  return root;
}

}  // namespace

void WriteFile(const std::string& relative, const std::string& text) {
  WriteUnder(ContentFolder(), relative, text);
}

const std::filesystem::path& ContentFolder() {
  // Removed again when the test program ends.
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      // The error_code overload reports file system errors through its argument, so they do not
      // throw out of the destructor.
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder{MakeFolder()};
  return folder.path;
}

}  // namespace catalogue_test
