/*
 * Shared helpers for finding a map's stages, turning creatures and removing them. Headings are
 * degrees about the vertical axis and ignore height, whereas TurnTowards works on the full
 * rotation and can tilt.
 */
#include "game/allies/AllyMotion.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/QXBehaviour.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Compared with a squared length, so it stands for a distance of 0.001.
constexpr float kMinLook = 1e-6f;

}  // namespace

std::vector<engine::Ref<Step>> AllyMotion::Steps(const Map* map) {
  std::vector<engine::Ref<Step>> steps;
  if (map == nullptr) return steps;
  std::vector<Step*> found;
  Steps(map, found);
  for (Step* s : found) steps.emplace_back(s);
  return steps;
}

void AllyMotion::Steps(const Map* map, std::vector<Step*>& out) {
  out.clear();
  if (map != nullptr) map->gameObject().getComponentsInChildren<Step>(out);
}

float AllyMotion::Heading(const glm::vec3& direction) {
  // With x first, +z is 0 and +x is 90. A direction along -x comes out as -90 and is returned as
  // 270.
  const float degrees = glm::degrees(std::atan2(direction.x, direction.z));
  return degrees < 0.0f ? degrees + 360.0f : degrees;
}

glm::quat AllyMotion::FromHeading(float degrees) {
  return glm::angleAxis(glm::radians(degrees), kUp);
}

float AllyMotion::LerpHeading(float from, float to, float factor) {
  const glm::quat a = FromHeading(from);
  glm::quat b = FromHeading(to);
  // A quaternion and its negative are the same rotation; flipping one makes the blend take the
  // short way. Halfway from 350 to 10 is then 0, where without the flip it would be 180.
  if (glm::dot(a, b) < 0.0f) b = -b;
  const glm::quat mixed = glm::normalize(a * (1.0f - factor) + b * factor);
  return Heading(mixed * glm::vec3(0.0f, 0.0f, 1.0f));
}

float AllyMotion::HeadingGap(float a, float b) {
  // Headings of 350 and 10 differ by 340, which is returned as 20.
  const float gap = std::fmod(std::fabs(a - b), 360.0f);
  return gap > 180.0f ? 360.0f - gap : gap;
}

void AllyMotion::TurnTowards(engine::Transform& moved, const glm::vec3& point, float factor) {
  const glm::vec3 toward = point - moved.position();
  // A point at the creature's own position gives no direction, and normalizing it would divide by
  // zero.
  if (glm::dot(toward, toward) < kMinLook) return;
  const glm::quat look = glm::quatLookAtLH(glm::normalize(toward), kUp);
  moved.setRotation(glm::slerp(moved.rotation(), look, std::clamp(factor, 0.0f, 1.0f)));
}

bool AllyMotion::EndsLevel(Game::States state) {
  return state == Game::States::Home || state == Game::States::Lose || state == Game::States::Win;
}

void AllyMotion::Puff(QXBehaviour& creature) {
  engine::World& world = *creature.world();
  const ResourcesManager* resources = QXBehaviour::resourcesManager();
  const engine::Template* puff = resources != nullptr ? resources->GetFxPrefab("PuffEffect") : nullptr;
  const Game* g = QXBehaviour::game();
  if (puff != nullptr)
    world.instantiate(*puff, creature.transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                      g != nullptr ? g->trash.get() : nullptr);
  // The creature goes even when no effect was found. Its position is read first, and callers
  // should not use it afterwards.
  world.destroy(creature.gameObject());
}

}  // namespace Quorvex
