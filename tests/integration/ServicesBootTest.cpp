#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Application.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game with a copy of the real content whose services configuration and one language table
// are faulty.
TEST(ServicesBootTest, BrokenServicesContentRefusesToStartWithOneLinePerFault) {
  const fs::path root =
      fs::temp_directory_path() /
      ("quorvex-services-boot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(fs::path(QUORVEX_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  const fs::path config = root / "content/Services/QXConfig.json";
  std::string text = readAll(config);
  const std::string interval = "\"InterstitialInterval\": ";
  const std::size_t at = text.find(interval);
  ASSERT_NE(at, std::string::npos);
  text = text.substr(0, at + interval.size()) + "-" + text.substr(at + interval.size());
  std::ofstream(config) << text;
  std::ofstream(root / "content/I18n/DE.json") << R"({ "Play": 1 })";

  Quorvex::LaunchOptions options;
  options.headless = true;
  options.frames = 1;
  options.dataDir = root / "data";
  options.contentDir = root / "content";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(Quorvex::Application(options, out, err).run(), 1);
  const std::string e = err.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
  EXPECT_NE(e.find("QXConfig.json: /InterstitialInterval: expected a number from 0 to 86400"),
            std::string::npos)
      << e;
  EXPECT_NE(e.find("DE.json: /Play: expected a string"), std::string::npos) << e;
  fs::remove_all(root);
}

}  // namespace
