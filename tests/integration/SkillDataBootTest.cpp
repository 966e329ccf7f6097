/*
 * Parses the skill data of a private content copy, breaks one entry, removes another and writes it
 * back. The run must then fail with two lines, one for the wrong entry and one for the skill that
 * has gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/BootFixture.h"

namespace {

using SkillDataBootTest = QuorvexTest::BootFixture;

// The game with a copy of the real content whose skill data file has two faults.
TEST_F(SkillDataBootTest, BrokenSkillDataRefusesToStartWithOneLinePerFault) {
  const std::filesystem::path skills = copyContent() / "Skills/Skills.json";
  nlohmann::json document = nlohmann::json::parse(read(skills));
  // The braces become a two-element JSON array, the length that the expected message complains
  // about.
  document["skills"][0]["element"]["lifeDuration"] = {2, 2};
  // Erasing by index shifts only later entries, so the broken entry stays at /skills/0. Index 22
  // must be the entry for "Fear"; reordering the skills in the content file means changing this
  // number.
  document["skills"].erase(22);
  write(skills, document.dump(2));
  options.frames = 1;
  EXPECT_EQ(run(), 1);
  const std::string e = err.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
  EXPECT_NE(e.find("Skills.json: /skills/0/element/lifeDuration: FireBall: lifeDuration holds 2 entries"),
            std::string::npos)
      << e;
  EXPECT_NE(e.find("no entry for skill \"Fear\""), std::string::npos) << e;
}

}  // namespace
