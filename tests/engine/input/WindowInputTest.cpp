#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"

// The window's events as the input sees them, with events pushed into SDL's queue by hand. It
// opens a window on SDL's offscreen driver, so it needs no display. Each case runs in a child
// process: the GL driver unloads itself when the window closes, and what it keeps would show as
// leaks nobody can name.
namespace {

constexpr int kSkipped = 77;

// Runs `body` in a child process; its failures are printed there and make the case fail here.
void expectInChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::_Exit(info->result()->Skipped() ? kSkipped : (::testing::Test::HasFailure() ? 1 : 0));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == kSkipped) GTEST_SKIP() << "no window can be opened here";
  EXPECT_EQ(code, 0) << "the child process failed (its messages are above)";
}

class WindowRig {
 public:
  // False when no window can be opened here.
  bool open() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = engine::Window::open("input", {200, 400}, error);
    if (window_ == nullptr) return false;
    world_.addSystem(engine::FramePhase::Input, input_);
    frame();  // whatever the window said when it opened
    return true;
  }
  ~WindowRig() { world_.removeSystem(input_); }

  static void push(SDL_Event event) { SDL_PushEvent(&event); }
  static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event touch(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Polls the window into the input and runs a frame; whether the window is still open.
  bool frame() {
    const bool open = window_->pollEvents(input_);
    world_.step(0.016f);
    return open;
  }
  glm::vec2 pixels(float x, float y) const {
    const glm::ivec2 size = window_->drawableSize();
    return {x * static_cast<float>(size.x), y * static_cast<float>(size.y)};
  }

  void escapeAndQuit();
  void fingers();
  const engine::Input& input() const { return input_; }

 private:
  std::unique_ptr<engine::Window> window_;
  engine::World world_;
  engine::Input input_;
};

TEST(WindowInputTest, EscapeIsAKeyAndOnlyClosingTheWindowQuits) {
  expectInChild([] {
    WindowRig rig;
    if (!rig.open()) GTEST_SKIP();
    rig.escapeAndQuit();
  });
}

void WindowRig::escapeAndQuit() {
  push(key(SDL_KEYDOWN, SDLK_ESCAPE));
  push(key(SDL_KEYDOWN, SDLK_o));
  EXPECT_TRUE(frame());
  EXPECT_TRUE(input_.getKeyDown("Escape"));
  EXPECT_TRUE(input_.getKeyDown("O"));

  push(key(SDL_KEYDOWN, SDLK_o, 1));  // auto-repeat
  push(key(SDL_KEYUP, SDLK_ESCAPE));
  EXPECT_TRUE(frame());
  EXPECT_FALSE(input_.getKeyDown("O"));
  EXPECT_TRUE(input_.getKey("O"));
  EXPECT_TRUE(input_.getKeyUp("Escape"));

  SDL_Event away{};
  away.type = SDL_WINDOWEVENT;
  away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(away);
  EXPECT_TRUE(frame());
  EXPECT_TRUE(input_.lostFocus()) << "the player went to another window";
  EXPECT_TRUE(frame());
  EXPECT_FALSE(input_.lostFocus());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(frame());
}

TEST(WindowInputTest, TheMouseAndEachTouchAreFingersOfTheirOwn) {
  expectInChild([] {
    WindowRig rig;
    if (!rig.open()) GTEST_SKIP();
    rig.fingers();
  });
}

void WindowRig::fingers() {
  // Neither kind of event is copied into the other, so one touch is one finger.
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_TRUE));
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_TRUE));

  push(mouse(SDL_MOUSEBUTTONDOWN, 20, 30));
  frame();
  const glm::ivec2 size = window_->drawableSize();
  const engine::Input::Finger* pointer = input_.finger(engine::Input::kFirstFinger);
  ASSERT_NE(pointer, nullptr);
  EXPECT_TRUE(pointer->down);
  EXPECT_EQ(pointer->position, glm::vec2(20.0f * static_cast<float>(size.x) / 200.0f,
                                         30.0f * static_cast<float>(size.y) / 400.0f));

  // Two touches while the mouse is held: three fingers; a mouse copy of a touch is left out.
  push(touch(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  push(touch(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  push(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));
  frame();
  ASSERT_EQ(input_.fingers().size(), 3u);
  const engine::Input::Finger first = input_.fingers()[1];
  const engine::Input::Finger second = input_.fingers()[2];
  EXPECT_TRUE(first.down && second.down);
  EXPECT_NE(first.id, engine::Input::kFirstFinger);
  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(first.position, pixels(0.5f, 0.25f));
  EXPECT_EQ(second.position, pixels(0.9f, 0.9f));
  EXPECT_FALSE(input_.finger(engine::Input::kFirstFinger)->down) << "the mouse copy pressed nothing";

  push(touch(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
  push(touch(SDL_FINGERUP, 8, 0.1f, 0.1f));
  push(touch(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  push(mouse(SDL_MOUSEBUTTONUP, 20, 30));
  frame();
  EXPECT_TRUE(input_.finger(second.id)->up);
  EXPECT_EQ(input_.finger(second.id)->position, pixels(0.1f, 0.1f));
  EXPECT_TRUE(input_.finger(first.id)->held);
  EXPECT_EQ(input_.finger(first.id)->delta(), pixels(0.0f, 0.25f));
  EXPECT_TRUE(input_.finger(engine::Input::kFirstFinger)->up);

  // A new touch after one lifted is a finger again, whatever id SDL reuses.
  push(touch(SDL_FINGERDOWN, 7, 0.2f, 0.2f));  // already down: nothing new
  push(touch(SDL_FINGERDOWN, 8, 0.3f, 0.3f));
  frame();
  ASSERT_EQ(input_.fingers().size(), 2u);
  EXPECT_FALSE(input_.finger(first.id)->down);
  EXPECT_TRUE(input_.fingers()[1].down);
  EXPECT_EQ(input_.fingers()[1].position, pixels(0.3f, 0.3f));

  push(touch(SDL_FINGERUP, 7, 0.5f, 0.5f));
  frame();
  EXPECT_TRUE(input_.finger(first.id)->up);
  EXPECT_EQ(input_.finger(first.id)->position, pixels(0.5f, 0.5f));
}

TEST(WindowInputTest, ThePhonesBackButtonIsEscape) {
  expectInChild([] {
    WindowRig rig;
    if (!rig.open()) GTEST_SKIP();
    SDL_Event back = WindowRig::key(SDL_KEYDOWN, SDLK_AC_BACK);
    back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    WindowRig::push(back);
    rig.frame();
    EXPECT_TRUE(rig.input().getKeyDown("Escape"));
  });
}

}  // namespace
