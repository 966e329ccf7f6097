#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One voice of a recipe: a wave over a stretch of time with its own envelope and filter.
struct Layer {
  Wave wave = Wave::Sine;
  float frequencyFrom = 440.0f;  // Hz at the start of the layer
  float frequencyTo = 440.0f;    // Hz at its end (an exponential glide when different)
  float start = 0.0f;            // seconds into the sound
  float length = 0.1f;           // seconds
  float gain = 1.0f;
  float attack = 0.005f;   // seconds of linear rise
  float release = 0.02f;   // seconds of linear fall at the end
  float decay = 0.0f;      // time constant of an exponential fade in seconds; 0 for none
  float lowpass = 0.0f;    // cut-off of a one-pole low-pass filter in Hz; 0 for none
  std::uint32_t seed = 1;  // noise seed
};

struct SoundRecipe {
  std::string name;  // the WAV file's stem
  std::vector<Layer> layers;
};

// A recipe file: the output format and the sounds it makes.
struct RecipeBook {
  int sampleRate = 44100;
  float peakDb = -3.0f;  // every sound is scaled so that its loudest sample sits here
  std::vector<SoundRecipe> sounds;

  // Reads a recipe file; every fault is reported as "file: /json/path: what was expected".
  static RecipeBook load(const std::filesystem::path& file, std::vector<std::string>& errors);
};

}  // namespace soundgen
