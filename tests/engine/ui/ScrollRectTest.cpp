#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Trace.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::ScrollRect;

// A 600 × 1000 viewport at (100, 200) over a 600 × 3000 list of ten 300-unit rows, each a
// button counting its clicks.
class ScrollRectTest : public UiFixture {
 protected:
  ScrollRectTest() {
    GameObject& root = canvas();
    engine::Image& viewport = image("Viewport", root, {100, 200}, {600, 1000});
    scroll = &viewport.gameObject().addComponent<ScrollRect>();
    GameObject& list = rect("List", viewport.gameObject(), {0, 0}, {600, 3000});
    content = list.getComponent<RectTransform>();
    scroll->content = content;
    for (int i = 0; i < 10; ++i) {
      rows.push_back(
          &button("Row" + std::to_string(i), list, {0, 300.0f * float(i)}, {600, 300}, &clicks[i]));
    }
    frame();
  }

  float contentTop() const { return content->canvasRect().min.y; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<engine::Button*> rows;
  int clicks[10] = {};
};

TEST_F(ScrollRectTest, ADragMovesTheContentWithTheFingerOnceItPassesTheThreshold) {
  down({400, 1000});
  move({400, 1000 - ScrollRect::kDragThreshold * 0.5f});
  EXPECT_FLOAT_EQ(contentTop(), 200.0f) << "below the threshold nothing moves";
  move({400, 700});
  EXPECT_FLOAT_EQ(contentTop(), -100.0f) << "past it the content follows the whole movement";
  move({400, 500});
  EXPECT_FLOAT_EQ(contentTop(), -300.0f);
  up({400, 500});
  EXPECT_FLOAT_EQ(contentTop(), -300.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 500.0f / 2000.0f, 1e-5f);
}

TEST_F(ScrollRectTest, TheContentStopsAtBothEnds) {
  down({400, 300});
  move({400, 900});  // pulling down at the top
  EXPECT_FLOAT_EQ(contentTop(), 200.0f);
  up({400, 900});

  for (int i = 0; i < 3; ++i) {
    down({400, 1150});
    move({400, 250});
    up({400, 250});
  }
  // 3000 units of content in a 1000-unit viewport end with the content's bottom at the viewport's.
  EXPECT_FLOAT_EQ(contentTop(), 200.0f - 2000.0f);
  EXPECT_FLOAT_EQ(content->canvasRect().max.y, 1200.0f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

  scroll->setVerticalNormalizedPosition(0.0f);
  EXPECT_FLOAT_EQ(contentTop(), 200.0f);
  scroll->scrollBy({500.0f, -250.0f});  // not horizontal: x is ignored
  EXPECT_FLOAT_EQ(content->canvasRect().min.x, 100.0f);
  EXPECT_FLOAT_EQ(contentTop(), -50.0f);
}

TEST_F(ScrollRectTest, ADragDoesNotClickTheButtonItStartedOn) {
  down({400, 350});  // on row 0
  EXPECT_TRUE(rows[0]->pressed());
  move({400, 700});
  move({400, 340});  // back where it started, still a drag
  EXPECT_FALSE(rows[0]->pressed());
  up({400, 340});
  for (int c : clicks) EXPECT_EQ(c, 0);

  // A wobble below the threshold is still a tap.
  scroll->setVerticalNormalizedPosition(0.0f);
  down({400, 350});
  move({405, 350 + ScrollRect::kDragThreshold * 0.5f});
  up({405, 350 + ScrollRect::kDragThreshold * 0.5f});
  EXPECT_EQ(clicks[0], 1);
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportAreClippedAndCannotBeTapped) {
  // Row 3 spans 1100..1400 of the canvas: half in the viewport (which ends at 1200).
  frame();
  bool rowThreeClipped = false;
  for (const engine::Quad2D& q : ui.drawList().quads()) {
    if (q.min.y == pixels({0, 1100}).y) {
      rowThreeClipped = true;
      EXPECT_FLOAT_EQ(q.clip.w, pixels({0, 1200}).y);
      EXPECT_FLOAT_EQ(q.clip.y, pixels({0, 200}).y);
    }
  }
  EXPECT_TRUE(rowThreeClipped);

  tap({400, 1300});  // on row 3, below the viewport
  EXPECT_EQ(clicks[3], 0);
  tap({400, 1150});  // on row 3, inside
  EXPECT_EQ(clicks[3], 1);
}

TEST_F(ScrollRectTest, AFinishedDragIsTraced) {
  engine::Trace::openMemory();
  down({400, 1100});
  move({400, 600});
  up({400, 600});
  tap({400, 350});
  const std::vector<std::string> lines = engine::Trace::lines();
  engine::Trace::close();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("ev":"ui_scroll","name":"Viewport")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("ev":"ui_click","name":"Row2")"), std::string::npos) << lines[1];
}

}  // namespace
