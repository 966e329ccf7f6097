#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Writes "<hook> <other object>" for every contact its object hears, into a log shared by all.
class ContactLog : public engine::Behaviour {
  ENGINE_COMPONENT(ContactLog)

 public:
  explicit ContactLog(std::vector<std::string>* log = nullptr) : log_(log) {}
  void onTriggerEnter(engine::Collider& other) override { write("enter", other); }
  void onTriggerStay(engine::Collider& other) override { write("stay", other); }
  void onTriggerExit(engine::Collider& other) override { write("exit", other); }
  void onCollisionEnter(const engine::Collision& collision) override {
    write("collision", *collision.collider);
  }

 private:
  void write(const char* hook, const engine::Collider& other) {
    log_->push_back(gameObject().name() + " " + hook + " " + other.gameObject().name());
  }
  std::vector<std::string>* log_;
};

// A world with a physics world, stepped one fixed step (0.02 s) at a time.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  engine::GameObject& object(const std::string& name, const glm::vec3& position) {
    engine::GameObject& o = world.createGameObject(name);
    o.transform().setPosition(position);
    return o;
  }
  engine::Rigidbody& body(engine::GameObject& o, bool kinematic, bool gravity = false) {
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setIsKinematic(kinematic);
    rb.setUseGravity(gravity);
    return rb;
  }
  engine::SphereCollider& sphere(engine::GameObject& o, float radius, bool trigger = false) {
    auto& c = o.addComponent<engine::SphereCollider>();
    c.setRadius(radius);
    c.setIsTrigger(trigger);
    return c;
  }
  engine::BoxCollider& box(engine::GameObject& o, const glm::vec3& size, bool trigger = false) {
    auto& c = o.addComponent<engine::BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    return c;
  }
  ContactLog& listen(engine::GameObject& o) { return o.addComponent<ContactLog>(&log); }
  // A static floor whose top is at y = 0.
  engine::GameObject& floor() {
    engine::GameObject& f = object("floor", {0.0f, -0.5f, 0.0f});
    box(f, {40.0f, 1.0f, 40.0f});
    return f;
  }

  void step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.step(kStep);
  }
  // The log since the last call, sorted (the two sides of a contact hear in slot order).
  std::vector<std::string> take() {
    std::vector<std::string> out = std::exchange(log, {});
    std::sort(out.begin(), out.end());
    return out;
  }

  engine::World world;
  engine::PhysicsWorld physics{world};
  std::vector<std::string> log;
};

}  // namespace physics_test
