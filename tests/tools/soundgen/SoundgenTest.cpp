/*
 * Writes small recipes to a temporary file, loads them as the tool would, and judges the rendered
 * clips by measured figures instead of by stored samples. load() serves the tests of faulty
 * recipes, and statsOf() builds on it to wrap one layer in a sound, render it and measure it. The
 * parameterised suites take their layers from tables, while the last test runs the game's own
 * recipe file through the same path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/soundgen/ClipStats.h"
#include "tools/soundgen/SoundRecipe.h"
#include "tools/soundgen/Synthesizer.h"

namespace {

using ::testing::HasSubstr;

// Loads a recipe file holding `sounds` (the JSON of the "sounds" array).
soundgen::RecipeBook load(const std::string& sounds, std::vector<std::string>& errors) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The file is named after the running test, so different tests do not overwrite each other's
  // recipes. Names of parameterised tests contain slashes, which would be read as folders and are
  // replaced.
  std::string stem = std::string("soundgen-") + test->test_suite_name() + "-" + test->name();
  std::replace(stem.begin(), stem.end(), '/', '-');
  const std::filesystem::path file = std::filesystem::temp_directory_path() / (stem + ".json");
  // The temporary stream is closed at the end of this statement, so the recipe is complete on disk
  // before it is loaded. The peak of -3 dB set here is what the loudness tests expect back.
  std::ofstream(file) << R"({ "sampleRate": 44100, "peakDb": -3, "sounds": )" << sounds << " }";
  soundgen::RecipeBook book = soundgen::RecipeBook::load(file, errors);
  std::filesystem::remove(file);
  return book;
}

soundgen::ClipStats statsOf(const std::string& layer) {
  std::vector<std::string> errors;
  const soundgen::RecipeBook book = load(R"([ { "name": "S", "layers": [ )" + layer + " ] } ]", errors);
  EXPECT_THAT(errors, ::testing::IsEmpty());
  // After a failed load there may be no sound, and front() on an empty list is undefined; the load
  // errors have already failed the test above.
  if (book.sounds.empty()) return {};
  return soundgen::ClipStats::of(soundgen::Synthesizer(book).render(book.sounds.front()), book.sampleRate);
}

// One layer with a single mistake, and the part of the message that must name its place and cause.
struct BadRecipe {
  const char* layer;
  const char* fault;
};

// GoogleTest finds this overload by argument lookup and shows the layer's JSON as the parameter,
// where it would otherwise print the raw bytes of the struct.
void PrintTo(const BadRecipe& recipe, std::ostream* out) {
  *out << recipe.layer;
}

class BadRecipeTest : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipeTest, IsReportedAtItsPath) {
  std::vector<std::string> errors;
  // The returned book is dropped, as only the errors matter here.
  load(std::string(R"([ { "name": "S", "layers": [ )") + GetParam().layer + " ] } ]", errors);
  ASSERT_THAT(errors, ::testing::Not(::testing::IsEmpty()));
  // Only the first error is compared, so further messages that follow from the same mistake are
  // allowed.
  EXPECT_THAT(errors.front(), HasSubstr(GetParam().fault));
}

// The index in a path shows which element is wrong: in [600, [0, 900]] the plain 600 at index 0 is
// accepted, and the fault lies at index 1 with its zero frequency. The first case is a sound that
// is too short, so its path stops at the list of layers.
INSTANTIATE_TEST_SUITE_P(
    Layers, BadRecipeTest,
    ::testing::Values(
        BadRecipe{R"({ "wave": "sine", "frequency": 900, "length": 0.045 })",
                  "/sounds/0/layers: the sound lasts 0.045"},
        BadRecipe{R"({ "wave": "saw", "frequency": 200, "length": 0.2, "formants": [600, [0, 900]] })",
                  "/sounds/0/layers/0/formants/1: expected a frequency"},
        BadRecipe{R"({ "wave": "sine", "frequency": 200, "length": 0.2, "partials": [[0, 1]] })",
                  "/sounds/0/layers/0/partials/0: expected [ratio, gain]"},
        BadRecipe{R"({ "wave": "sine", "frequency": 200, "length": 0.2, "fm": [2] })",
                  "/sounds/0/layers/0/fm"},
        BadRecipe{R"({ "wave": "sine", "frequency": 200, "length": 0.2, "tremolo": [10, 1.5] })",
                  "/sounds/0/layers/0/tremolo: expected a depth of at most 1"},
        BadRecipe{R"({ "wave": "sine", "frequency": 200, "length": 0.2, "vibrato": "fast" })",
                  "/sounds/0/layers/0/vibrato"}));

// Where the energy of a layer sits, judged by its spectral centroid.
struct Brightness {
  const char* layer;
  double lowestHz;
  double highestHz;
};

void PrintTo(const Brightness& brightness, std::ostream* out) {
  *out << brightness.layer;
}

class BrightnessTest : public ::testing::TestWithParam<Brightness> {};

// Both limits are exclusive, and they are wide because the centroid is a weighted mean over the
// whole spectrum, not the pitch.
TEST_P(BrightnessTest, PutsTheEnergyWhereTheLayerAsks) {
  const soundgen::ClipStats stats = statsOf(GetParam().layer);
  EXPECT_GT(stats.centroidHz, GetParam().lowestHz) << GetParam().layer;
  EXPECT_LT(stats.centroidHz, GetParam().highestHz) << GetParam().layer;
}

// Each range follows from the layer's spectrum. Partials [1, 1] and [5.4, 1] on 500 Hz put equal
// tones at 500 and 2700 Hz, whose mean of 1600 Hz lies within 1200 to 2300. The upper limit of
// 22050 for the hiss is half the sample rate of 44100, the highest frequency a clip can hold.
INSTANTIATE_TEST_SUITE_P(
    Layers, BrightnessTest,
    ::testing::Values(
        Brightness{R"({ "wave": "sine", "frequency": 1000, "length": 0.5 })", 900, 1100},
        // A bright saw through one narrow formant sounds at the formant, not at its own pitch.
        Brightness{R"({ "wave": "saw", "frequency": 150, "length": 0.5, "formants": [2400] })", 1900, 2900},
        Brightness{R"({ "wave": "saw", "frequency": 150, "length": 0.5, "formants": [[300, 300]] })", 200,
                   700},
        // Noise bands: low-passed rumble, high-passed hiss.
        Brightness{R"({ "wave": "noise", "length": 0.5, "lowpass": 300 })", 0, 2500},
        Brightness{R"({ "wave": "noise", "length": 0.5, "highpass": 6000 })", 7000, 22050},
        // Inharmonic partials and FM both spread a tone upwards.
        Brightness{R"({ "wave": "sine", "frequency": 500, "length": 0.5, "partials": [[1, 1], [5.4, 1]] })",
                   1200, 2300},
        Brightness{R"({ "wave": "sine", "frequency": 500, "length": 0.5, "fm": [3.5, 4] })", 900, 6000}));

TEST(ClipStatsTest, MeasuresLengthPeakAndLoudness) {
  // At 44100 samples a second, 441 Hz gives a period of exactly 100 samples, so the square wave's
  // edges fall evenly.
  const soundgen::ClipStats stats = statsOf(R"({ "wave": "square", "frequency": 441, "length": 0.25 })");
  EXPECT_NEAR(stats.seconds, 0.25, 1e-3);
  EXPECT_NEAR(stats.peakDb, -3.0, 0.05);
  // A square wave's RMS equals its peak, less the short default fades at its ends.
  EXPECT_NEAR(stats.rmsDb, -3.0, 0.3);
}

TEST(SynthesizerTest, TremoloAndVibratoMoveOnlyWhatTheyModulate) {
  // The plain tone is the reference: the other two layers differ from it by one modulation each,
  // so a difference in the figures comes from that modulation.
  const soundgen::ClipStats steady = statsOf(R"({ "wave": "sine", "frequency": 800, "length": 0.5 })");
  const soundgen::ClipStats tremolo =
      statsOf(R"({ "wave": "sine", "frequency": 800, "length": 0.5, "tremolo": [20, 1] })");
  const soundgen::ClipStats vibrato =
      statsOf(R"({ "wave": "sine", "frequency": 800, "length": 0.5, "vibrato": [6, 0.2] })");
  EXPECT_LT(tremolo.rmsDb, steady.rmsDb - 2.0) << "a full tremolo takes half the loudness away";
  // Modulating the level at 20 Hz adds side tones at 780 and 820 Hz. They lie evenly around 800,
  // so the centroid hardly moves.
  EXPECT_NEAR(tremolo.centroidHz, steady.centroidHz, 60.0);
  // Vibrato bends the pitch but leaves the amplitude alone, so the loudness must stay the same.
  EXPECT_NEAR(vibrato.rmsDb, steady.rmsDb, 0.3);
}

// The game's effects are short cues, never clicks and never silent; only stings may run longer.
TEST(GameRecipesTest, EverySoundIsAShortAudibleCue) {
  std::vector<std::string> errors;
  const soundgen::RecipeBook book = soundgen::RecipeBook::load(SOUNDGEN_GAME_RECIPES, errors);
  // The test stops here on a load error, since the loop below would otherwise judge an incomplete
  // book.
  ASSERT_THAT(errors, ::testing::IsEmpty());
  const soundgen::Synthesizer synth(book);
  for (const soundgen::SoundRecipe& sound : book.sounds) {
    const soundgen::ClipStats stats = soundgen::ClipStats::of(synth.render(sound), book.sampleRate);
    // The lower limit is the loader's own constant, so this check follows it when it changes; the
    // 1.5 s and -30 dB limits are set here. The sound's name in each message tells which recipe to
    // adjust.
    EXPECT_GE(stats.seconds, soundgen::RecipeBook::kShortestSound) << sound.name;
    EXPECT_LE(stats.seconds, 1.5) << sound.name;
    EXPECT_GT(stats.rmsDb, -30.0) << sound.name << " is barely audible";
  }
}

}  // namespace
