/*
 * Tests the base class of the game's behaviours: its static registry of shared objects, delayed
 * callbacks, the destroy hook, screen scale and the on-screen keyboard. Components are created in
 * a small world that the tests step frame by frame, so delays and deferred destruction can be
 * counted in frames. The registry slots are static and outlive a world, so the fixture clears them
 * before and after each test. The keyboard tests add a scripted provider as an input system, and
 * it plays queued answers to the keyboards that get opened.
 */
#include "game/core/QXBehaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedKeyboardProvider.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/QXManager.h"
#include "game/world/ResourcesManager.h"

namespace {

using engine::OnScreenKeyboard;
using Quorvex::QXBehaviour;
using Quorvex::Plumory::QXManager;

constexpr float kFrame = 1.0f / 60.0f;

class Probe : public QXBehaviour {
  ENGINE_COMPONENT(Probe)

 public:
  // Points at the fixture's counter, because the probe is gone by the time the test reads the
  // result. It must be set before the probe is destroyed.
  int* notQuittingCalls = nullptr;
  void OnDestroyNotQuitting() override { ++*notQuittingCalls; }
};

class QXBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QXBehaviour::ClearRegistry();
    // The game's map load reads the stored level.
    engine::PreferenceStore::setCurrent(&store_);
  }
  void TearDown() override {
    QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(nullptr);
    // The screen size is global too; the scale test changes it and later tests expect the default.
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  template <class T>
  T& create(const std::string& name) {
    return world_.createGameObject(name).addComponent<T>();
  }
  // Creates a probe already wired to the counter. All probes of a test share it, so it holds the
  // total of their calls.
  Probe& probe() {
    Probe& p = create<Probe>("probe");
    p.notQuittingCalls = &notQuittingCalls_;
    return p;
  }
  void frames(int count, float delta = kFrame) {
    for (int i = 0; i < count; ++i) world_.step(delta);
  }

  engine::MemoryPreferenceStore store_;
  engine::World world_;
  int notQuittingCalls_ = 0;
};

TEST_F(QXBehaviourTest, ServicesSlotStaysEmptyUntilTheInstanceExistsThenTheNextBehaviourFillsIt) {
  probe();
  EXPECT_EQ(QXBehaviour::qxManager(), nullptr);

  // The services object exists but has not run its own creation hook yet.
  engine::GameObject& dormant = world_.createGameObject("services");
  // Deactivated before the component is added, so the creation hook, which would fill the slot by
  // itself, does not run.
  dormant.setActive(false);
  QXManager& services = dormant.addComponent<QXManager>();
  // Setting the instance by hand does not touch the registry. The slot is filled when the next
  // behaviour is created and finds an instance.
  QXManager::instance = &services;
  EXPECT_EQ(QXBehaviour::qxManager(), nullptr);

  probe();
  EXPECT_EQ(QXBehaviour::qxManager(), &services);
}

TEST_F(QXBehaviourTest, ServicesObjectFillsTheSlotWhenCreatedAndTheFirstOneStays) {
  QXManager& first = create<QXManager>("first");
  EXPECT_EQ(QXManager::instance.get(), &first);
  EXPECT_EQ(QXBehaviour::qxManager(), &first);

  QXManager& second = create<QXManager>("second");
  EXPECT_EQ(QXManager::instance.get(), &first);
  EXPECT_EQ(QXBehaviour::qxManager(), &first);

  // Even the explicit setter leaves a slot alone while it holds a live object.
  QXBehaviour::setQxManager(&second);
  EXPECT_EQ(QXBehaviour::qxManager(), &first);
}

TEST_F(QXBehaviourTest, SlotReadsEmptyOnceItsObjectIsDestroyed) {
  Quorvex::Game& game = create<Quorvex::Game>("game");
  EXPECT_EQ(QXBehaviour::game(), &game);
  world_.destroy(game.gameObject());
  frames(1);
  EXPECT_EQ(QXBehaviour::game(), nullptr);
}

TEST_F(QXBehaviourTest, DestroyCallsOnDestroyNotQuittingOnceAndQuitNever) {
  Probe& destroyed = probe();
  world_.destroy(destroyed.gameObject());
  // A second request in the same frame must not lead to a second call of the hook.
  world_.destroy(destroyed.gameObject());
  // Destroying is deferred: the hook has not run yet and follows in the next frames.
  EXPECT_EQ(notQuittingCalls_, 0);
  frames(3);
  EXPECT_EQ(notQuittingCalls_, 1);

  probe();
  // Quitting also ends the second probe, but the count stays at 1 because the hook is skipped when
  // the world shuts down.
  world_.quit();
  EXPECT_EQ(notQuittingCalls_, 1);
}

TEST_F(QXBehaviourTest, InvokeCallbackWithNoDelayRunsOnTheNextFrame) {
  Probe& p = probe();
  int fired = 0;
  // Even a zero delay does not call back at once: the timer is still running here and fires in the
  // next step.
  const engine::TimerHandle handle = p.InvokeCallback(0.0f, [&fired] { ++fired; });
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(handle.isRunning());
  frames(1);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(handle.isRunning());
  frames(3);
  EXPECT_EQ(fired, 1);
}

TEST_F(QXBehaviourTest, InvokeCallbackWaitsTheDelay) {
  Probe& p = probe();
  int fired = 0;
  p.InvokeCallback(0.5f, [&fired] { ++fired; });
  frames(24);  // 0.4 s
  EXPECT_EQ(fired, 0);
  // 24 frames are 0.4 s; eight more make 32 frames, about 0.53 s, which is past the 0.5 s delay.
  frames(8);
  EXPECT_EQ(fired, 1);
}

TEST_F(QXBehaviourTest, FrozenTimeHoldsScaledCallbacksOnly) {
  Probe& p = probe();
  int scaled = 0;
  int unscaled = 0;
  world_.time().setTimeScale(0.0f);
  p.InvokeCallback(0.1f, [&scaled] { ++scaled; });
  // The last argument makes this timer ignore the time scale.
  p.InvokeCallback(
      0.1f, [&unscaled] { ++unscaled; }, true);
  // Half a second of real frames is well past the 0.1 s delay, but the scaled timer has gained
  // nothing at scale 0. It fires once time runs again for 10 frames, about 0.17 s.
  frames(30);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  world_.time().setTimeScale(1.0f);
  frames(10);
  EXPECT_EQ(scaled, 1);
}

TEST_F(QXBehaviourTest, CallbackDiesWithItsObject) {
  const std::vector<std::pair<const char*, std::function<void(engine::World&, engine::GameObject&)>>>
      endings = {
          {"destroyed", [](engine::World& w, engine::GameObject& o) { w.destroy(o); }},
          {"deactivated", [](engine::World&, engine::GameObject& o) { o.setActive(false); }},
      };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    Probe& p = probe();
    int fired = 0;
    const engine::TimerHandle handle = p.InvokeCallback(0.1f, [&fired] { ++fired; });
    // Two frames are about 0.03 s, so the timer is started but not due when its object ends. The
    // 20 frames that follow would be enough for it to fire.
    frames(2);
    end(world_, p.gameObject());
    frames(20);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(handle.isRunning());
  }
}

// The first seven flags choose which objects a case creates; init is the answer expected from
// IsInit.
struct Registry {
  bool game, data, resources, upgrades, services, player, cam;
  bool init;
};

// The parameter interface is mixed in, so the cases reuse the ordinary fixture with its cleared
// registry.
class IsInitTest : public QXBehaviourTest, public ::testing::WithParamInterface<Registry> {};

TEST_P(IsInitTest, NeedsGameDataResourcesPlayerAndCamera) {
  const Registry& r = GetParam();
  if (r.game) create<Quorvex::Game>("game");
  if (r.data) create<Quorvex::DataManager>("data");
  if (r.resources) create<Quorvex::ResourcesManager>("resources");
  if (r.upgrades) create<Quorvex::UpgradesManager>("upgrades");
  if (r.services) create<QXManager>("services");
  if (r.player) create<Quorvex::Player>("player");
  if (r.cam) create<Quorvex::Cam>("cam");
  EXPECT_EQ(QXBehaviour::IsInit(), r.init);
}

// The second row leaves out upgrades and services and still expects true, so those two are not
// required. The next five rows each drop one required object.
INSTANTIATE_TEST_SUITE_P(Slots, IsInitTest,
                         ::testing::Values(Registry{true, true, true, true, true, true, true, true},
                                           Registry{true, true, true, false, false, true, true, true},
                                           Registry{true, true, true, true, true, true, false, false},
                                           Registry{false, true, true, true, true, true, true, false},
                                           Registry{true, false, true, true, true, true, true, false},
                                           Registry{true, true, false, true, true, true, true, false},
                                           Registry{true, true, true, true, true, false, true, false},
                                           Registry{false, false, false, false, false, false, false, false}));

TEST_F(QXBehaviourTest, IsInitFailsOnceARegisteredObjectIsDestroyed) {
  create<Quorvex::Game>("game");
  create<Quorvex::DataManager>("data");
  create<Quorvex::ResourcesManager>("resources");
  create<Quorvex::Player>("player");
  Quorvex::Cam& cam = create<Quorvex::Cam>("cam");
  ASSERT_TRUE(QXBehaviour::IsInit());
  // The slot keeps no destroyed object, so the check that just passed turns false after one frame.
  world_.destroy(cam.gameObject());
  frames(1);
  EXPECT_FALSE(QXBehaviour::IsInit());
}

TEST_F(QXBehaviourTest, ScreenScaleFollowsTheScreenSize) {
  EXPECT_FLOAT_EQ(QXBehaviour::ScreenScaleW(), 1.0f);
  EXPECT_FLOAT_EQ(QXBehaviour::ScreenScaleH(), 1.0f);
  // The scale is the current size divided by a reference size. Half the width at 624 and one and a
  // half times the height at 4032 put that reference at 1248 by 2688.
  engine::Screen::setSize(624, 4032);
  EXPECT_FLOAT_EQ(QXBehaviour::ScreenScaleW(), 0.5f);
  EXPECT_FLOAT_EQ(QXBehaviour::ScreenScaleH(), 1.5f);
}

class KeyboardTest : public QXBehaviourTest {
 protected:
  void SetUp() override {
    QXBehaviourTest::SetUp();
    world_.addSystem(engine::FramePhase::Input, keyboards_);
  }
  void TearDown() override {
    // The provider belongs to this derived fixture and is destroyed before the world in the base,
    // so the world has to let go of it first.
    world_.removeSystem(keyboards_);
    QXBehaviourTest::TearDown();
  }
  // Opens a keyboard whose confirmed text is collected in received_. A limit of 0 leaves the text
  // uncut.
  void open(Probe& p, const std::string& text = "Naruto", int characterLimit = 0) {
    p.OpenKeyboard([this](const std::string& typed) { received_.push_back(typed); }, text,
                   OnScreenKeyboard::Type::Default, false, false, false, false, "Your name", characterLimit);
  }

  engine::ScriptedKeyboardProvider keyboards_;
  std::vector<std::string> received_;
};

TEST_F(KeyboardTest, ConfirmCallsTheActionOnceWithTheFinalText) {
  keyboards_.enqueue({"Sasuke Uchiha", OnScreenKeyboard::Status::Done, 3});
  // The limit of 6 cuts the typed text to its first six characters, so the action gets Sasuke.
  open(probe(), "Naruto", 6);
  frames(2);
  EXPECT_TRUE(received_.empty());
  frames(10);
  EXPECT_EQ(received_, (std::vector<std::string>{"Sasuke"}));
}

TEST_F(KeyboardTest, CancelOrLostFocusCallsNothing) {
  for (OnScreenKeyboard::Status status :
       {OnScreenKeyboard::Status::Canceled, OnScreenKeyboard::Status::LostFocus}) {
    keyboards_.enqueue({"typed", status, 1});
    open(probe());
    frames(5);
  }
  EXPECT_TRUE(received_.empty());
  // Both keyboards did open, so the empty result comes from the status and not from a keyboard
  // that never appeared.
  EXPECT_EQ(keyboards_.openedCount(), 2);
}

TEST_F(KeyboardTest, PassesTheOptionsToTheKeyboard) {
  // No answer is queued, so the keyboard stays open and its options can be read.
  probe().OpenKeyboard([](const std::string&) {}, "4", OnScreenKeyboard::Type::Number, true, true, true, true,
                       "PIN", 4);
  const auto keyboard = OnScreenKeyboard::visible();
  ASSERT_NE(keyboard, nullptr);
  const OnScreenKeyboard::Options& o = keyboard->options();
  EXPECT_EQ(o.type, OnScreenKeyboard::Type::Number);
  EXPECT_TRUE(o.autocorrection && o.multiline && o.secure && o.alert);
  EXPECT_EQ(o.placeholder, "PIN");
  EXPECT_EQ(o.characterLimit, 4);
  EXPECT_EQ(keyboard->text(), "4");
}

TEST_F(KeyboardTest, OpeningAgainReplacesThePendingAction) {
  Probe& p = probe();
  int firstCalls = 0;
  p.OpenKeyboard([&firstCalls](const std::string&) { ++firstCalls; }, "", OnScreenKeyboard::Type::Default,
                 false, false, false, false, "", 0);
  // Queued after the first keyboard was opened, so the answer goes to the second one. The first
  // action is dropped without a call.
  keyboards_.enqueue({"second", OnScreenKeyboard::Status::Done, 1});
  open(p);
  frames(3);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(received_, (std::vector<std::string>{"second"}));
}

TEST_F(KeyboardTest, ConfirmWhilePausedStillArrives) {
  // Waiting for the keyboard must not depend on scaled time, or a name typed in a paused game
  // would never arrive.
  world_.time().setTimeScale(0.0f);
  keyboards_.enqueue({"paused", OnScreenKeyboard::Status::Done, 1});
  open(probe());
  frames(2);
  EXPECT_EQ(received_, (std::vector<std::string>{"paused"}));
}

TEST_F(KeyboardTest, DestroyedBehaviourIsNotCalled) {
  Probe& p = probe();
  keyboards_.enqueue({"late", OnScreenKeyboard::Status::Done, 3});
  open(p);
  // Destroyed while the answer is still on its way, so the action must not run when the text is
  // confirmed.
  world_.destroy(p.gameObject());
  frames(5);
  EXPECT_TRUE(received_.empty());
}

TEST_F(KeyboardTest, NoKeyboardOnThisPlatformCallsNothing) {
  Probe& p = probe();
  // Without a provider no keyboard can be shown. Opening one must then do nothing, and the action
  // is never called.
  OnScreenKeyboard::setProvider(nullptr);
  open(p);
  frames(3);
  EXPECT_EQ(OnScreenKeyboard::visible(), nullptr);
  EXPECT_TRUE(received_.empty());
}

}  // namespace
