#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A list of timed input actions read from a text file (the format is described in
// docs/scripted-input.md): taps on a UI element by name or on a window point, drags from one
// point to another over a duration, and key presses, each due at a frame number or at a time in
// seconds of the game's unscaled clock. Taps and drags are made by one of several fingers,
// numbered from 1. ScriptedInput plays it.
class InputScript {
 public:
  enum class Kind { TapElement, TapPoint, Drag, Key };

  struct Action {
    Kind kind = Kind::TapPoint;
    // When it is due: at frame `frame` when byFrame, else at `time` seconds.
    bool byFrame = true;
    std::int64_t frame = 0;
    double time = 0.0;
    std::string name;       // the element of TapElement, the key of Key
    glm::vec2 from{0.0f};   // TapPoint, Drag
    glm::vec2 to{0.0f};     // Drag
    float duration = 0.0f;  // Drag, seconds
    int finger = 1;         // TapElement, TapPoint, Drag: 1 to kFingers
    int line = 0;           // where it was written, for messages
  };

  struct Parsed;

  // The fingers a script can use at once.
  static constexpr int kFingers = 10;
  // The largest script file that is read (a few hundred thousand actions).
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

  InputScript() = default;
  InputScript(std::string source, std::vector<Action> actions)
      : source_(std::move(source)), actions_(std::move(actions)) {}

  // `source` names the text in messages (usually its file name).
  static Parsed parse(std::string_view text, const std::string& source);
  // Reads a regular file of at most kMaxBytes.
  static Parsed load(const std::filesystem::path& file);

  const std::string& source() const { return source_; }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  std::string source_;
  std::vector<Action> actions_;
};

struct InputScript::Parsed {
  std::optional<InputScript> script;  // set when there is no error
  std::vector<std::string> errors;    // "file:line: what was expected"
  // The file itself cannot be a script: missing, unreadable, not a regular file or too large.
  bool unusableFile = false;
};

}  // namespace engine
