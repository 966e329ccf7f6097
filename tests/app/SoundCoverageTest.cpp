/*
 * Checks that a sound without its clip is reported, on copies of the content that each test
 * damages for itself. The parameterised test removes one .wav and looks for the fault in the error
 * output of a whole validation run. The other calls the checker directly on a copy whose files are
 * renamed, added and removed.
 */
#include "app/SoundCoverage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/BootFixture.h"

namespace {

using ::testing::HasSubstr;

struct MissingClip {
  const char* sound;  // the clip taken out of Sounds/Effects
  const char* fault;  // what the validation run reports
};

// A clip the code asks for by name, one of a family drawn at random, and the second sound of a
// cue that only an animation clip calls.
constexpr MissingClip kMissingClips[] = {
    {"Win", "Sounds/Effects/Win.wav: missing: the game plays the sound \"Win\" and finds no clip for it"},
    {"EnemyDeath3", "Sounds/Effects/EnemyDeath3.wav: missing: the game plays the sound \"EnemyDeath3\""},
    {"Splash",
     "Animations/Clips/NinjaHydrocanon.json: /events/0/operation: \"PlaySplash\" plays the sound \"Splash\", "
     "which has no clip Sounds/Effects/Splash.wav"},
};

void PrintTo(const MissingClip& clip, std::ostream* out) {
  *out << clip.sound;
}

class MissingClipTest : public QuorvexTest::BootFixture, public ::testing::WithParamInterface<MissingClip> {};

TEST_P(MissingClipTest, IsReportedWithTheFileAndTheSoundAndFailsTheRun) {
  const std::filesystem::path content = copyContent();
  // The removal must succeed: remove returns false when there is no such file, so a clip renamed
  // in the content stops the test here instead of leaving an undamaged copy to validate.
  ASSERT_TRUE(std::filesystem::remove(content / "Sounds/Effects" / (std::string(GetParam().sound) + ".wav")));
  options.validateContent = true;
  EXPECT_EQ(run(), 1);
  // The text may stand anywhere in the output, so a table entry can hold just the start of a
  // message, as the one for EnemyDeath3 does.
  EXPECT_THAT(err.str(), HasSubstr(GetParam().fault));
}

INSTANTIATE_TEST_SUITE_P(Clips, MissingClipTest, ::testing::ValuesIn(kMissingClips),
                         [](const ::testing::TestParamInfo<MissingClip>& clip) {
                           return std::string(clip.param.sound);
                         });

class SoundCoverageTest : public QuorvexTest::BootFixture {};

TEST_F(SoundCoverageTest, AClipOfAnotherKindOrNameDoesNotStandInForTheMissingOne) {
  const std::filesystem::path content = copyContent();
  const std::filesystem::path effects = content / "Sounds/Effects";
  std::filesystem::rename(effects / "Pop.wav", effects / "pop.wav");
  // Coin.wav is copied, not moved, so Coin itself stays complete and exactly two faults are
  // expected.
  std::filesystem::copy_file(effects / "Coin.wav", effects / "Lose.ogg");
  std::filesystem::remove(effects / "Lose.wav");
  std::vector<std::string> faults;
  for (const engine::ContentError& fault : Quorvex::SoundCoverage::Check(content))
    faults.push_back(fault.toString());
  EXPECT_THAT(faults, ::testing::UnorderedElementsAre(HasSubstr("the sound \"Pop\""),
                                                      HasSubstr("the sound \"Lose\"")));
}

}  // namespace
