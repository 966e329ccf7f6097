#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "ServicesFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace services_test {

// The services with the input and the UI running, so tests see and tap what the player would.
class ServicesUiFixture : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    world_.addSystem(engine::FramePhase::Input, input_);
    world_.addSystem(engine::FramePhase::Input, ui_);
    world_.addSystem(engine::FramePhase::Render, ui_);
  }

  void TearDown() override {
    world_.removeSystem(ui_);
    world_.removeSystem(input_);
    ServicesFixture::TearDown();
  }

  // A visible, on-screen object of that name.
  bool onScreen(std::string_view name) { return ui_.screenCentreOf(world_, name).has_value(); }

  // Presses and releases the finger on the named object, one frame each; false when it is not on
  // screen.
  bool tap(std::string_view name) {
    const std::optional<glm::vec2> at = ui_.screenCentreOf(world_, name);
    if (!at) return false;
    tapAt(*at);
    return true;
  }
  void tapAt(glm::vec2 at) {
    input_.pointerDown(at);
    world_.step(kFrame);
    input_.pointerUp(at);
    world_.step(kFrame);
  }

  // The text shown by the object at `path` below `root`, or "<none>".
  static std::string textAt(const engine::GameObject& root, std::string_view path) {
    const engine::Transform* t = root.transform().find(path);
    const engine::Text* text = t != nullptr ? t->gameObject().getComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : "<none>";
  }

  // The trace line of the last event `ev`, or empty.
  static std::string lastTraced(std::string_view ev) {
    const std::string needle = "\"ev\":\"" + std::string(ev) + "\"";
    const auto& lines = engine::Trace::lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->find(needle) != std::string::npos) return *it;
    }
    return {};
  }

  engine::Input input_;
  engine::UiSystem ui_;
};

}  // namespace services_test
