/*
 * Builds the folder's path from the running test's name and clears leftovers of an earlier run
 * before creating it. Construct it only while a test runs, since GoogleTest has no current test
 * otherwise. A second folder in the same test needs its own suffix, or it would wipe the first.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A fresh folder under the system temporary folder for one test, removed afterwards.
class StorageTestFolder {
 public:
  explicit StorageTestFolder(const std::string& suffix = "") {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("quorvex-storage-") + test->test_suite_name() + "-" + test->name() + suffix;
    for (char& c : name) {
      // Parameterised test names contain slashes, which would otherwise turn into nested folders.
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~StorageTestFolder() { std::filesystem::remove_all(path_); }
  StorageTestFolder(const StorageTestFolder&) = delete;
  StorageTestFolder& operator=(const StorageTestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
