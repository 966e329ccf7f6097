#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Application.h"

namespace {

namespace fs = std::filesystem;

// The game with a copy of the real content whose skill data file has two faults.
TEST(SkillDataBootTest, BrokenSkillDataRefusesToStartWithOneLinePerFault) {
  const fs::path root =
      fs::temp_directory_path() /
      ("quorvex-skills-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(fs::path(QUORVEX_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  const fs::path skills = root / "content/Skills/Skills.json";
  nlohmann::json document = nlohmann::json::parse(std::ifstream(skills));
  document["skills"][0]["element"]["lifeDuration"] = {2, 2};
  document["skills"].erase(22);
  std::ofstream(skills) << document.dump(2);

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
  EXPECT_NE(e.find("Skills.json: /skills/0/element/lifeDuration: FireBall: lifeDuration holds 2 entries"),
            std::string::npos)
      << e;
  EXPECT_NE(e.find("no entry for skill \"Fear\""), std::string::npos) << e;
  fs::remove_all(root);
}

}  // namespace
