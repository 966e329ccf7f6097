#include "engine/input/ScriptedInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::InputScript;
using engine::ScriptedInput;
using ::testing::HasSubstr;

// A world that plays `text` at `delta` seconds a frame and writes down, per frame, what the
// finger and the key K did: "3:down 10,20", "4:up 10,20", "5:held 30,20", "6:K".
class ScriptRig {
 public:
  ScriptRig(const std::string& text, float delta, std::map<std::string, glm::vec2> elements = {})
      : delta_(delta) {
    InputScript::Parsed parsed = InputScript::parse(text, "test.txt");
    EXPECT_TRUE(parsed.script) << testing::PrintToString(parsed.errors);
    scripted = std::make_unique<ScriptedInput>(
        world, input, std::move(*parsed.script),
        [elements = std::move(elements)](std::string_view name) -> std::optional<glm::vec2> {
          const auto it = elements.find(std::string(name));
          return it != elements.end() ? std::optional(it->second) : std::nullopt;
        });
    world.addSystem(engine::FramePhase::Input, input);
    engine::Trace::openMemory();
    engine::Trace::setClock(&world.time());
  }
  // The trace clock points into world, and scripted was given both world and input, so the clock
  // is cleared and scripted destroyed before the input leaves the world.
  ~ScriptRig() {
    engine::Trace::setClock(nullptr);
    engine::Trace::close();
    scripted.reset();
    world.removeSystem(input);
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.step(delta_);
      for (const Input::Finger& f : input.fingers()) {
        if (f.down) note("down", &f);
        if (f.up) note("up", &f);
        if (f.held && !f.down) note("held", &f);
      }
      if (input.getKeyDown("K")) note("K", nullptr);
    }
  }
  // "frame:what x,y", with " #id" after fingers other than the first.
  void note(const char* what, const Input::Finger* finger) {
    std::ostringstream line;
    line << world.time().frameCount() << ":" << what;
    if (finger != nullptr) line << " " << finger->position.x << "," << finger->position.y;
    if (finger != nullptr && finger->id != Input::kFirstFinger) line << " #" << finger->id;
    log.push_back(line.str());
  }

  engine::World world;
  Input input;
  std::unique_ptr<ScriptedInput> scripted;
  std::vector<std::string> log;

 private:
  float delta_;
};

TEST(ScriptedInputTest, ActionsArriveAtTheirFrameOrTime) {
  ScriptRig rig(
      "frame 2 tap 10 20\n"
      "time 0.5 key K\n"  // the fifth frame at 0.1 s
      "frame 5 tap Play\n",
      0.1f, {{"Play", {300.0f, 400.0f}}});
  rig.run(7);
  // Within a frame the log follows the order of the checks in run(), not of the script: in frame 5
  // the tap comes before K although the key's line is earlier.
  EXPECT_EQ(rig.log, (std::vector<std::string>{"2:down 10,20", "3:up 10,20", "5:down 300,400", "5:K",
                                               "6:up 300,400"}));
  EXPECT_TRUE(rig.scripted->finished());
}

TEST(ScriptedInputTest, ADragMovesEveryFrameAndATapDueMeanwhileWaitsForItsEnd) {
  ScriptRig rig(
      "frame 1 drag 0 0 to 40 20 in 0.4\n"
      "frame 2 key K\n"
      "frame 3 tap 5 5\n",
      0.1f);
  rig.run(8);
  // The drag takes 0.4 / 0.1 = 4 steps of (10, 5), down in frame 1 and up in frame 5. The tap due
  // in frame 3 therefore starts in frame 6, while the key is not held back.
  EXPECT_EQ(rig.log, (std::vector<std::string>{"1:down 0,0", "2:held 10,5", "2:K", "3:held 20,10",
                                               "4:held 30,15", "5:up 40,20", "6:down 5,5", "7:up 5,5"}));
}

// Each finger waits only for its own drag: the second finger taps while the first drags, and a
// tap of the first finger waits, holding back what is written after it (the second finger's tap
// then goes down at once, while the first finger's press waits a frame for its release).
TEST(ScriptedInputTest, AnotherFingerTapsWhileADragRuns) {
  ScriptRig rig(
      "frame 1 drag 0 0 to 40 20 in 0.4\n"
      "frame 2 finger 2 tap Sign\n"
      "frame 2 finger 3 drag 100 100 to 100 120 in 0.1\n"
      "frame 3 tap 5 5\n"
      "frame 3 finger 2 tap 7 7\n",
      0.1f, {{"Sign", {300.0f, 400.0f}}});
  rig.run(8);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"1:down 0,0", "2:held 10,5", "2:down 300,400 #1",
                                               "2:down 100,100 #2", "3:held 20,10", "3:up 300,400 #1",
                                               "3:up 100,120 #2", "4:held 30,15", "5:up 40,20",
                                               "5:down 7,7 #1", "6:up 7,7 #1", "6:down 5,5", "7:up 5,5"}));
  const auto& lines = engine::Trace::lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(lines[1], HasSubstr(R"("ev":"script_tap","name":"Sign","x":300,"y":400,"line":2,"finger":2)"));
}

TEST(ScriptedInputTest, AnElementNotOnScreenIsReportedAndTheScriptGoesOn) {
  std::ostringstream logged;
  engine::Log::setOutput(&logged);
  ScriptRig rig("frame 1 tap Missing\nframe 2 tap Here\n", 0.1f, {{"Here", {1.0f, 2.0f}}});
  rig.run(3);
  // The stream is local to this test, so the log must let go of it before it is destroyed.
  engine::Log::setOutput(nullptr);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"2:down 1,2", "3:up 1,2"}));
  const auto& lines = engine::Trace::lines();
  // Guards the indexing below. The lines are read while the rig lives, because its destructor
  // closes the trace.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_THAT(lines[0],
              HasSubstr(R"("frame":1,"t":0.1000,"ev":"script_tap_missing","name":"Missing","line":1)"));
  EXPECT_THAT(lines[1], HasSubstr(R"("ev":"script_tap","name":"Here","x":1,"y":2,"line":2)"));
  EXPECT_THAT(lines[2], HasSubstr(R"("ev":"script_done")"));
  EXPECT_THAT(logged.str(), HasSubstr("test.txt:1: no element named \"Missing\" is on screen to tap"));
}

}  // namespace
