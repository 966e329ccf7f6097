#pragma once

#include "tests/game/enemies/StageFixture.h"

namespace QuorvexTest {

// A stage with the game's own catalogue entries for copies, summons and effects; the test builds
// its steps.
class CloneFixture : public StageFixture {
 protected:
  void SetUp() override;
  void play();
};

}  // namespace QuorvexTest
