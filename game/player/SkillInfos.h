#pragma once

#include <array>
#include <string_view>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Placed on a skill object (or on a parent of its colliders) that hurts enemies or breaks props:
// says what kind of damage a touch delivers.
class SkillInfos : public QXBehaviour {
  ENGINE_COMPONENT(SkillInfos)

 public:
  enum class SkillType {
    None = 0,
    Fire = 1,
    Ice = 2,
    Thunder = 3,
    Wind = 4,
    Bump = 5,
    Mutation = 6,
    Bug = 7,
    Bubble = 8,
    Charm = 9
  };
  static constexpr std::array<std::string_view, 10> SKILL_TYPE_NAMES{
      "None", "Fire", "Ice", "Thunder", "Wind", "Bump", "Mutation", "Bug", "Bubble", "Charm"};

  // When true the object does not break a destructible prop that is a hostage.
  bool notKillHostage = false;
  SkillType type = SkillType::None;

  void reflect(engine::FieldVisitor& visitor) override;

  // True for the kinds that go through armour (Mutation, Bubble, Charm); an armoured enemy hit by
  // any other kind loses its armour instead of taking the hit.
  static bool isArmorPen(SkillType skillType);
};

}  // namespace Quorvex
