#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// A value that glides exponentially from `from` to `to` over a layer.
struct Sweep {
  float from = 0.0f;
  float to = 0.0f;
};

// One extra partial of a tone: a multiple of the layer's frequency (need not be whole, for bells
// and blades) and its gain.
struct Partial {
  float ratio = 1.0f;
  float gain = 1.0f;
};

// A slow sine wobble: `rate` in Hz, `depth` as a fraction (of the frequency for vibrato, of the
// loudness for tremolo).
struct Wobble {
  float rate = 0.0f;
  float depth = 0.0f;
};

// One voice of a recipe: a wave over a stretch of time with its own envelope and filter.
struct Layer {
  Wave wave = Wave::Sine;
  float frequencyFrom = 440.0f;  // Hz at the start of the layer
  float frequencyTo = 440.0f;    // Hz at its end (an exponential glide when different)
  float start = 0.0f;            // seconds into the sound
  float length = 0.1f;           // seconds
  float gain = 1.0f;
  float attack = 0.005f;          // seconds of linear rise
  float release = 0.02f;          // seconds of linear fall at the end
  float decay = 0.0f;             // time constant of an exponential fade in seconds; 0 for none
  float lowpass = 0.0f;           // cut-off of a one-pole low-pass filter in Hz; 0 for none
  float highpass = 0.0f;          // cut-off of a one-pole high-pass filter in Hz; 0 for none
  std::uint32_t seed = 1;         // noise seed
  std::vector<Partial> partials;  // the wave at each ratio, mixed; empty for the plain wave
  float fmRatio = 0.0f;           // a sine modulator at this multiple of the frequency; 0 for none
  float fmIndex = 0.0f;           // its depth in radians of phase
  Wobble vibrato;
  Wobble tremolo;
  std::vector<Sweep> formants;  // resonant band-pass peaks in Hz, mixed; empty for none (a voice)
};

struct SoundRecipe {
  std::string name;  // the WAV file's stem
  std::vector<Layer> layers;
};

// A recipe file: the output format and the sounds it makes.
struct RecipeBook {
  static constexpr float kShortestSound = 0.05f;  // seconds; anything shorter is a click

  int sampleRate = 44100;
  float peakDb = -3.0f;  // every sound is scaled so that its loudest sample sits here
  std::vector<SoundRecipe> sounds;

  // Reads a recipe file; every fault is reported as "file: /json/path: what was expected".
  static RecipeBook load(const std::filesystem::path& file, std::vector<std::string>& errors);
};

}  // namespace soundgen
