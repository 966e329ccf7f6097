#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/ContentRoot.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The game's content until a test sets its own: the fonts are read from it.
  engine::ContentRoot::set(std::filesystem::path(QUORVEX_SOURCE_DIR) / "content");
  return RUN_ALL_TESTS();
}
