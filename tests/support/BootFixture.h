#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/LaunchOptions.h"

namespace QuorvexTest {

// Runs the whole application headless in a temporary folder of its own, with the real content
// (or a copy of it that the test may break) and a fresh data folder.
class BootFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the application with `options`; its output lands in `out` and `err`.
  int run();
  // Copies the real content into the test's folder and runs with the copy; returns its path.
  std::filesystem::path copyContent();

  static std::string read(const std::filesystem::path& file);
  static void write(const std::filesystem::path& file, const std::string& text);

  std::filesystem::path root;
  Quorvex::LaunchOptions options;
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace QuorvexTest
