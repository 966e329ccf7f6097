/*
 * Damages one file at a time in a private copy of the content folder and checks how loading copes.
 * SetUp makes the copy, points the process-wide ContentRoot at it and sorts its JSON files into
 * language tables and the rest; fuzz then draws a file by seed, writes a mutant over it, times the
 * load, checks the faults and puts the original back. A seed decides both the file and the damage,
 * so a failure can be replayed from the number it prints. TearDown must reset ContentRoot, because
 * it outlives the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/ContentValidator.h"
#include "app/I18nCoverage.h"
#include "engine/animation/AnimationParser.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/MaterialLibrary.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/player/SkillDataLoader.h"
#include "game/services/I18nKeys.h"
#include "game/services/I18nManager.h"
#include "game/services/QXConfig.h"
#include "game/world/ResourcesManager.h"

// Mutated copies of the shipped content files go through the loader the game reads each with,
// and now and then through the whole validator: whatever the bytes, every loader returns, soon,
// with faults of one line naming a file. QUORVEX_FUZZ_RUNS sets how many content files and as
// many language tables are tried (a short run by default), QUORVEX_FUZZ_SEED the first seed.

namespace {

namespace fs = std::filesystem;

using Errors = std::vector<engine::ContentError>;

// Binary mode keeps the bytes as they are, so writing the text back restores the file exactly. A
// file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const std::string& text) {
  // The stream is a temporary that is flushed and closed at the end of this statement, so a loader
  // called next sees the whole text.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// An unset or empty variable gives `fallback`. Text that is not a number gives 0 through strtol,
// which means no runs at all for QUORVEX_FUZZ_RUNS.
long environmentNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

// The damage a hostile or careless edit does to a file: a few of these, drawn from a seed.
class Mutator {
 public:
  // Every random choice comes from this one generator, so within one build the same seed and the
  // same text give the same mutant.
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  std::string mutate(std::string text) {
    // One to three edits. The loop ends early once the text is empty, because the edits pick
    // positions inside it and need at least one byte.
    const int edits = 1 + below(3);
    for (int i = 0; i < edits && !text.empty(); ++i) {
      switch (below(7)) {
        case 0:
          flipBytes(text);
          break;
        case 1:
          replaceNumber(text);
          break;
        case 2:
          nest(text);
          break;
        case 3:
          // The new length is 0 to size - 1, so this cuts the file short and can empty it.
          text.resize(below(text.size()));
          break;
        case 4:
          widen(text);
          break;
        case 5:
          // Removes up to 63 bytes; erase stops at the end of the text when fewer are left.
          text.erase(below(text.size()), below(64));
          break;
        default:
          replaceWord(text);
          break;
      }
    }
    return text;
  }

 private:
  // A number from 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest
  // value.
  std::size_t below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  int below(int n) { return static_cast<int>(below(static_cast<std::size_t>(n))); }

  template <class T, std::size_t N>
  const T& pick(const T (&choices)[N]) {
    return choices[below(N)];
  }

  // The position of the next `wanted` character at or after a random place, or a random place.
  std::size_t near(const std::string& text, std::string_view wanted) {
    // `text` must not be empty; the position returned is then always a valid index, even when no
    // wanted character follows.
    const std::size_t from = below(text.size());
    const std::size_t at = text.find_first_of(wanted, from);
    return at == std::string::npos ? from : at;
  }

  void flipBytes(std::string& text) {
    // The count runs down from 0-7 to 0, so one to eight bytes are overwritten with values from 0
    // to 255.
    for (int i = below(8); i >= 0; --i) text[below(text.size())] = static_cast<char>(below(256));
  }

  void replaceNumber(std::string& text) {
    // Mostly numbers at or beyond what a double or a 32-bit or 64-bit integer can hold, with a few
    // ordinary ones among them.
    static const char* const kNumbers[] = {"1e309",
                                           "-1e309",
                                           "1e308",
                                           "-1e-400",
                                           "2147483648",
                                           "-2147483649",
                                           "9223372036854775808",
                                           "18446744073709551616",
                                           "-0",
                                           "1e5",
                                           "0.1",
                                           "-1",
                                           "65536",
                                           "4294967295"};
    const std::size_t at = near(text, "-0123456789");
    std::size_t end = at;
    // The start may fall inside a number, and then only its tail is replaced: 1250 hit at the 5
    // becomes 12-1 when -1 is picked. With no digit ahead nothing is removed and the number is
    // inserted at a random place.
    while (end < text.size() && std::string_view("-+.eE0123456789").find(text[end]) != std::string_view::npos)
      ++end;
    text.replace(at, end - at, pick(kNumbers));
  }

  void replaceWord(std::string& text) {
    static const char* const kValues[] = {"null", "true", "{}", "[]", "\"\"", "\"x\"", "0", "{\"root\": 0}"};
    const std::size_t at = near(text, ":");
    // The old value stays behind the new one: "a": 1 turns into "a":null, 1. Most hits therefore
    // break the syntax as well as the type.
    if (at < text.size()) text.insert(at + 1, std::string(pick(kValues)) + ",");
  }

  // A value nested deeper than any content needs, closed or left open.
  void nest(std::string& text) {
    static const std::size_t kDepths[] = {63, 65, 1000, 100000};
    const std::size_t depth = pick(kDepths);
    const bool object = below(2) == 0;
    std::string value;
    // At the greatest depth the object form alone adds 500,000 bytes of openings, five for each
    // level.
    for (std::size_t i = 0; i < depth; ++i) value += object ? "{\"a\":" : "[";
    value += "0";
    // Closed three times out of four, so both a well-formed deep value and one that ends too soon
    // are tried.
    if (below(4) != 0)
      for (std::size_t i = 0; i < depth; ++i) value += object ? '}' : ']';
    const std::size_t at = near(text, ":");
    if (at < text.size()) text.insert(at + 1, value + ",");
  }

  // An array grown past sense: plain values, or copies of the element that follows.
  void widen(std::string& text) {
    static const std::size_t kCounts[] = {100, 4097, 20000, 600000};
    const std::size_t count = pick(kCounts);
    const std::size_t at = near(text, "[");
    if (at >= text.size()) return;
    std::string element = "0,";
    const std::size_t close = text.find_first_of("]", at);
    const std::size_t comma = text.find(",\n", at);
    // Copies the first element only when its comma comes before the first closing bracket, so the
    // copy stays within this array. The length comma - at takes the comma along, and the copies
    // need no separator of their own.
    if (below(2) == 0 && comma != std::string::npos && comma < close)
      element = text.substr(at + 1, comma - at);
    // Leaves the text alone when the growth would pass 3 MiB (3,145,728 bytes): 600,000 times "0,"
    // is 1,200,000 bytes and goes in, while a six-byte element at that count is 3,600,000 and does
    // not.
    if (element.size() * count > (std::size_t{3} << 20)) return;
    std::string grown;
    grown.reserve(element.size() * count);
    for (std::size_t i = 0; i < count; ++i) grown += element;
    text.insert(at + 1, grown);
  }

  std::mt19937_64 random_;
};

class ContentFuzzTest : public ::testing::Test {
 protected:
  // Far above what a loader takes on the sanitised build (a twentieth of a second, the whole
  // validator some ten seconds), far below a hang.
  static constexpr double kLoaderSeconds = 10.0;
  static constexpr double kValidatorSeconds = 120.0;

  void SetUp() override {
    Quorvex::RegisterGameComponents();
    // The test's name is part of the folder's, so the two tests do not share a copy.
    root_ = fs::temp_directory_path() /
            ("quorvex-fuzz-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, so that the copy starts from the shipped files
    // alone.
    fs::remove_all(root_);
    fs::copy(fs::path(QUORVEX_SOURCE_DIR) / "content", root_, fs::copy_options::recursive);
    engine::ContentRoot::set(root_);
    for (fs::recursive_directory_iterator it(root_), end; it != end; ++it) {
      if (it->path().extension() != ".json") continue;
      (it->path().parent_path().filename() == Quorvex::Plumory::I18nManager::FOLDER ? tables_ : files_)
          .push_back(it->path());
    }
    // Directory iteration has no fixed order, and fuzz picks files by index; sorting makes a seed
    // mean the same file on each run.
    std::sort(files_.begin(), files_.end());
    std::sort(tables_.begin(), tables_.end());
  }

  void TearDown() override {
    // The root is pointed back at the source tree before the copy it named is deleted.
    engine::ContentRoot::set(fs::path(QUORVEX_SOURCE_DIR) / "content");
    fs::remove_all(root_);
  }

  // The faults the game's own loader for `file` finds in it.
  Errors load(const fs::path& file) const {
    // Forward slashes on all platforms, so the comparisons below work with plain strings.
    const std::string relative = file.lexically_relative(root_).generic_string();
    const std::string name = file.string();
    if (relative == Quorvex::PhysicsLayers::kFile) return Quorvex::PhysicsLayers().Load(file);
    if (relative == engine::MaterialLibrary::kFile) return engine::MaterialLibrary::load(file).errors;
    if (relative == engine::SpriteLibrary::kFile) return engine::SpriteLibrary::check(file);
    if (relative == "Services/QXConfig.json") return Quorvex::Plumory::QXConfig::Load(file).errors;
    if (relative == "Skills/Skills.json") return Quorvex::SkillDataLoader::loadFile(file).errors;
    if (relative == "Maps/Maps.json")
      return Quorvex::ResourcesManager::ReadMapList(readFile(file), name).errors;
    // No loader is run for these files, so their mutants pass here with no faults.
    if (relative.starts_with("Sounds/")) return {};
    Errors errors;
    if (relative.starts_with("Animations/Clips/")) {
      engine::AnimationParser::parseClip(readFile(file), name, file.stem().string(), errors);
      return errors;
    }
    if (relative.starts_with("Animations/Controllers/")) {
      // Answers each clip request with null, so a controller is parsed without reading any clip
      // file.
      const engine::AnimationParser::ClipSource clips = [](std::string_view, std::string&) {
        return std::shared_ptr<const engine::AnimationClip>();
      };
      engine::AnimationParser::parseController(readFile(file), name, file.stem().string(), clips, errors);
      return errors;
    }
    return engine::TemplateLoader().loadFile(file).errors;
  }

  Errors loadTables() const {
    Quorvex::Plumory::I18nManager languages;
    // The tables are loaded as a folder, the mutant together with the intact ones, unlike load(),
    // which takes one file.
    return languages.Load(root_ / Quorvex::Plumory::I18nManager::FOLDER, nullptr);
  }

  // Every fault is one line that names a file; the loader's own ones name `file`.
  static void expectOneLineEach(const Errors& errors, const fs::path& file, bool ownFaults,
                                std::uint64_t seed) {
    for (const engine::ContentError& error : errors) {
      const std::string line = error.toString();
      EXPECT_EQ(line.find('\n'), std::string::npos) << "seed " << seed << ": " << line;
      EXPECT_FALSE(error.file.empty()) << "seed " << seed << ": " << line;
      // The validator covers the whole folder and need only name some file. A single loader must
      // name the mutant or, for something it refers to, a file that exists.
      if (ownFaults) {
        EXPECT_TRUE(error.file == file.string() || fs::exists(error.file)) << "seed " << seed << ": " << line;
      }
    }
  }

  template <class Work>
  static double timed(Work work) {
    // The steady clock cannot jump when the system time is set, which would spoil the limits.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Mutates `runs` files drawn from `pool`, each restored after its run; the whole validator
  // also runs on every `validateEvery`-th mutant.
  void fuzz(const std::vector<fs::path>& pool, long runs, bool tables) {
    const auto firstSeed = static_cast<std::uint64_t>(environmentNumber("QUORVEX_FUZZ_SEED", 1));
    const long validateEvery = environmentNumber("QUORVEX_FUZZ_VALIDATE_EVERY", 1000);
    long tried = 0;
    long faulty = 0;
    double slowest = 0;
    // Stops after the first run with a failure, so its seed is not buried. Setting
    // QUORVEX_FUZZ_SEED to that seed and QUORVEX_FUZZ_RUNS to 1 repeats it.
    for (long run = 0; run < runs && !HasFailure(); ++run, ++tried) {
      const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(run);
      Mutator mutator(seed);
      // Consecutive seeds walk through the pool: with 40 files, seed 1 takes index 1 and seed 40
      // index 0. `pool` must not be empty.
      const fs::path& file = pool[static_cast<std::size_t>(seed % pool.size())];
      const std::string original = readFile(file);
      writeFile(file, mutator.mutate(original));
      const double seconds = timed([&] {
        const Errors errors = tables ? loadTables() : load(file);
        expectOneLineEach(errors, file, true, seed);
        faulty += errors.empty() ? 0 : 1;
      });
      EXPECT_LT(seconds, kLoaderSeconds) << "seed " << seed << " on " << file;
      slowest = std::max(slowest, seconds);
      // Run 0 always qualifies, so the default 100 runs with a step of 1000 validate once. A step
      // of 0 turns the validator off.
      if (validateEvery > 0 && run % validateEvery == 0) {
        const double validating =
            timed([&] { expectOneLineEach(Quorvex::ContentValidator::Validate(root_), file, false, seed); });
        EXPECT_LT(validating, kValidatorSeconds) << "seed " << seed << " on " << file;
      }
      // Restored before the next run, so that the validator and the table loader, which read whole
      // folders, meet one mutant at a time.
      writeFile(file, original);
    }
    std::printf("%ld mutated %s from seed %llu: %ld with faults, slowest load %.2f s\n", tried,
                tables ? "language tables" : "content files", static_cast<unsigned long long>(firstSeed),
                faulty, slowest);
  }

  fs::path root_;
  // JSON files outside the language folder, each given to its own loader by load().
  std::vector<fs::path> files_;
  std::vector<fs::path> tables_;
};

TEST_F(ContentFuzzTest, MutatedContentFilesAreReportedInOneLineEach) {
  fuzz(files_, environmentNumber("QUORVEX_FUZZ_RUNS", 100), false);
}

TEST_F(ContentFuzzTest, MutatedLanguageTablesAreReportedInOneLineEach) {
  // The last argument selects loadTables over load, and the wording of the summary line.
  fuzz(tables_, environmentNumber("QUORVEX_FUZZ_RUNS", 100), true);
}

}  // namespace
