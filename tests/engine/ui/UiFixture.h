#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// The component of type T on `object`; a test that asks for a missing one stops with an error.
template <class T>
T& componentOf(const engine::GameObject& object) {
  T* component = object.getComponent<T>();
  if (component == nullptr) throw std::logic_error("the object has no such component");
  return *component;
}

// A world with the finger input and the UI running, in a window half the reference size, so
// canvas units and window pixels differ by a factor of two.
class UiFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr float kPixelsPerUnit = 0.5f;

  UiFixture() {
    engine::Screen::setSize(624, 1344);
    world.addSystem(engine::FramePhase::Input, input);
    world.addSystem(engine::FramePhase::Input, ui);
    world.addSystem(engine::FramePhase::Render, ui);
  }
  ~UiFixture() override {
    world.quit();
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    engine::Screen::setSafeAreaInsets({});
  }

  engine::GameObject& canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    engine::GameObject& object = world.createGameObject(name);
    object.addComponent<engine::RectTransform>();
    object.addComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return object;
  }

  // A rect of `size` canvas units whose top-left corner sits at `topLeft` inside its parent.
  engine::GameObject& rect(const std::string& name, engine::GameObject& parent, glm::vec2 topLeft,
                           glm::vec2 size) {
    engine::GameObject& object = world.createGameObject(name, &parent.transform());
    auto& rt = object.addComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
    rt.anchoredPosition = topLeft;
    rt.sizeDelta = size;
    return object;
  }

  engine::Image& image(const std::string& name, engine::GameObject& parent, glm::vec2 topLeft,
                       glm::vec2 size) {
    return rect(name, parent, topLeft, size).addComponent<engine::Image>();
  }

  // An image with a button that counts its clicks in `clicks`.
  engine::Button& button(const std::string& name, engine::GameObject& parent, glm::vec2 topLeft,
                         glm::vec2 size, int* clicks = nullptr) {
    engine::Image& graphic = image(name, parent, topLeft, size);
    auto& b = graphic.gameObject().addComponent<engine::Button>();
    if (clicks != nullptr) b.onClick.subscribe([clicks] { ++*clicks; });
    return b;
  }

  static glm::vec2 pixels(glm::vec2 canvasPoint) { return canvasPoint * kPixelsPerUnit; }

  void frame() { world.step(kFrame); }
  void down(glm::vec2 canvasPoint) {
    input.pointerDown(pixels(canvasPoint));
    frame();
  }
  void move(glm::vec2 canvasPoint) {
    input.pointerMove(pixels(canvasPoint));
    frame();
  }
  void up(glm::vec2 canvasPoint) {
    input.pointerUp(pixels(canvasPoint));
    frame();
  }
  void tap(glm::vec2 canvasPoint) {
    down(canvasPoint);
    up(canvasPoint);
  }

  engine::World world;
  engine::Input input;
  engine::UiSystem ui;
};
