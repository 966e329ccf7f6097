// soundgen: makes the placeholder sound effects from a recipe file.
//   soundgen RECIPES OUTPUT_FOLDER          writes OUTPUT_FOLDER/<name>.wav for every recipe
//   soundgen --check RECIPES OUTPUT_FOLDER  exits 1 when a file there differs from its recipe
//   soundgen --report RECIPES               prints length, peak, RMS and spectral centroid of each
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/soundgen/ClipStats.h"
#include "tools/soundgen/SoundRecipe.h"
#include "tools/soundgen/Synthesizer.h"
#include "tools/soundgen/WavWriter.h"

namespace {

// The bytes of `file`; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overload reports a missing file through `error` instead of throwing, so --check
  // can treat it as a mismatch and go on to the next sound.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // Binary mode keeps line-ending bytes untranslated on Windows, which the byte-for-byte
  // comparison in main depends on.
  std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Returns exit status 2, so a script can tell a bad command line from the 1 that main gives for
// recipe errors, stale files or failed writes.
int usage() {
  std::cerr << "usage: soundgen [--check] RECIPES OUTPUT_FOLDER | soundgen --report RECIPES\n";
  return 2;
}

// Renders each sound in memory and measures it at the book's sample rate; no WAV file is read or
// written.
int report(const soundgen::RecipeBook& book) {
  const soundgen::Synthesizer synth(book);
  std::printf("%-18s %8s %8s %8s %10s\n", "sound", "seconds", "peak dB", "RMS dB", "centroid");
  for (const soundgen::SoundRecipe& sound : book.sounds) {
    const soundgen::ClipStats stats = soundgen::ClipStats::of(synth.render(sound), book.sampleRate);
    std::printf("%-18s %8.3f %8.1f %8.1f %8.0f Hz\n", sound.name.c_str(), stats.seconds, stats.peakDb,
                stats.rmsDb, stats.centroidHz);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args.front() == "--check";
  const bool reporting = !args.empty() && args.front() == "--report";
  if (check || reporting) args.erase(args.begin());
  // The option is already erased here: `--check RECIPES OUT` leaves 2 arguments and passes, while
  // `--report RECIPES OUT` also leaves 2 but needs 1, so it gets the usage text.
  if (args.size() != (reporting ? 1u : 2u)) return usage();
  const std::filesystem::path recipes(args[0]);

  std::vector<std::string> errors;
  const soundgen::RecipeBook book = soundgen::RecipeBook::load(recipes, errors);
  for (const std::string& e : errors) std::cerr << "soundgen: " << e << "\n";
  // Stops only after every load error is printed, and before any output file is touched.
  if (!errors.empty()) return 1;
  if (reporting) return report(book);
  // Must stay below the report return, since --report leaves only args[0].
  const std::filesystem::path folder(args[1]);

  const soundgen::Synthesizer synth(book);
  if (!check) std::filesystem::create_directories(folder);
  int stale = 0;
  for (const soundgen::SoundRecipe& sound : book.sounds) {
    const std::filesystem::path file = folder / (sound.name + ".wav");
    // Both modes share these bytes, so rendering must be repeatable: a change to synthesis or
    // encoding that alters them makes existing files stale even when the recipes are unchanged.
    const std::string bytes = soundgen::WavWriter::encode(synth.render(sound), book.sampleRate);
    if (check) {
      if (readFile(file) == bytes) continue;
      std::cerr << "soundgen: " << file.string() << " does not match its recipe in " << recipes.string()
                << "\n";
      // Counts and carries on, so one run lists every stale file.
      ++stale;
    } else if (!(std::ofstream(file, std::ios::binary) << bytes)) {
      std::cerr << "soundgen: cannot write " << file.string() << "\n";
      // Files written earlier in the loop stay in the folder.
      return 1;
    }
  }
  if (check && stale > 0)
    std::cerr << "soundgen: run soundgen " << recipes.string() << " " << folder.string() << "\n";
  // Only --check raises `stale`, so a write run that gets here returns 0.
  return stale > 0 ? 1 : 0;
}
