/*
 * Checks SkillInfos from two sides: the static armour rule, asked once for each of the ten skill
 * kinds, and the component as a template builds it, with its kind written as a string. No scene is
 * booted; the second test registers SkillInfos alone in a ComponentFactory and loads a template
 * from JSON text.
 */
#include "game/player/SkillInfos.h"

#include <gtest/gtest.h>

#include "engine/assets/TemplateLoader.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

using Quorvex::SkillInfos;
using Type = SkillInfos::SkillType;

TEST(SkillInfosTest, OnlyMutationBubbleAndCharmPierceArmour) {
  const std::pair<Type, bool> cases[] = {
      {Type::None, false},  {Type::Fire, false}, {Type::Ice, false}, {Type::Thunder, false},
      {Type::Wind, false},  {Type::Bump, false}, {Type::Bug, false}, {Type::Mutation, true},
      {Type::Bubble, true}, {Type::Charm, true},
  };
  for (const auto& [type, pierces] : cases) {
    EXPECT_EQ(SkillInfos::isArmorPen(type), pierces) << static_cast<int>(type);
  }
}

TEST(SkillInfosTest, KindsKeepTheirNumbersAndTemplatesSetThemByName) {
  // Both ends and the middle of the numbering are sampled, so a kind inserted before Charm would
  // move at least Charm's number.
  EXPECT_EQ(static_cast<int>(Type::None), 0);
  EXPECT_EQ(static_cast<int>(Type::Bump), 5);
  EXPECT_EQ(static_cast<int>(Type::Charm), 9);

  engine::ComponentFactory factory;
  factory.registerType<SkillInfos>();
  const engine::TemplateLoader::Result loaded = engine::TemplateLoader(factory).loadText(
      R"({"root": {"components": [{"type": "SkillInfos", "fields": {"notKillHostage": true, "type": "Bubble"}}],
                   "children": [{"name": "Plain", "components": [{"type": "SkillInfos"}]}]}})",
      "Bubble.json");
  // Fatal, because the loaded value is dereferenced next; errors.front() is evaluated only when
  // the load has failed.
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().toString();
  const auto* set = loaded.value->root().getComponent<SkillInfos>();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->notKillHostage);
  EXPECT_EQ(set->type, Type::Bubble);
  const engine::Transform* child = loaded.value->root().transform().find("Plain");
  ASSERT_NE(child, nullptr);
  // Plain lists no fields, so it shows the defaults.
  const auto* plain = child->gameObject().getComponent<SkillInfos>();
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->notKillHostage);
  EXPECT_EQ(plain->type, Type::None);
}

}  // namespace
