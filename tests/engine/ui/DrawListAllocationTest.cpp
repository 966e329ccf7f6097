/*
 * Checks that drawing and operating a full menu settles into frames that make no heap allocation.
 * One scripted loop animates a gauge, drags a list and taps a button; it runs once to let buffers
 * grow, then again under an allocation counter.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using DrawListAllocationTest = UiFixture;

// A menu of every kind of graphic: a panel, buttons with labels, a radial gauge and a scroll
// list; after a warm-up, frames with the finger pressing, dragging and tapping allocate nothing
// and the draw list keeps its storage.
TEST_F(DrawListAllocationTest, SteadyFramesAllocateNothing) {
  engine::GameObject& root = canvas();
  image("Panel", root, {0, 0}, {1248, 2688}).color = {0.1f, 0.1f, 0.2f, 0.8f};
  int clicks = 0;
  for (int i = 0; i < 4; ++i) {
    engine::Button& b =
        button("Sign" + std::to_string(i), root, {50.0f + 300.0f * float(i), 2300}, {250, 250}, &clicks);
    engine::Text& letter = rect("Letter", b.gameObject(), {0, 0}, {250, 250}).addComponent<engine::Text>();
    letter.text = std::string(1, char('A' + i));
    letter.fontSize = 120.0f;
  }
  engine::Image& gauge = image("Gauge", root, {500, 100}, {200, 200});
  gauge.fillMethod = engine::Image::FillMethod::Radial;
  engine::Image& viewport = image("Viewport", root, {100, 400}, {1000, 1200});
  auto& scroll = viewport.gameObject().addComponent<engine::ScrollRect>();
  engine::GameObject& list = rect("List", viewport.gameObject(), {0, 0}, {1000, 3000});
  scroll.content = list.getComponent<engine::RectTransform>();
  for (int i = 0; i < 10; ++i) {
    engine::Button& row = button("Row" + std::to_string(i), list, {0, 300.0f * float(i)}, {1000, 280});
    rect("Name", row.gameObject(), {20, 20}, {900, 240}).addComponent<engine::Text>().text =
        "Améliorer le feu";
  }

  // The script repeats every 20 frames: a drag of 600 units up the list in frames 0 to 10, then a
  // tap on the first sign, which spans x 50 to 300 and y 2300 to 2550. Both calls pass a multiple
  // of 20, so each starts with the finger up.
  const auto play = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      gauge.fillAmount = float(f % 10) / 10.0f;
      if (f % 20 == 0) input.pointerDown(pixels({300, 1500}));
      if (f % 20 == 5) input.pointerMove(pixels({300, 900}));
      if (f % 20 == 10) input.pointerUp(pixels({300, 900}));
      if (f % 20 == 12) input.pointerDown(pixels({175, 2400}));
      if (f % 20 == 14) input.pointerUp(pixels({175, 2400}));
      frame();
    }
  };
  play(40);
  // Guards against a hollow pass: an empty menu would allocate nothing either.
  ASSERT_GT(ui.drawList().quads().size(), 50u);

  // Created only after the warm-up, so first-time growth is not counted.
  const AllocationCounter counter;
  play(200);
  EXPECT_EQ(counter.count(), 0);
  EXPECT_GT(clicks, 0);
}

}  // namespace
