#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/HealthBar.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/world/ResourcesManager.h"
#include "tests/game/enemies/EnemyScene.h"

namespace {

using Quorvex::EnemyBoss;
using Type = Quorvex::SkillInfos::SkillType;

// The boss template of the game in a playing scene, 10 m in front of the ninja.
class BossTest : public QuorvexTest::EnemyScene {
 protected:
  // The boss as the template makes it, or with other points when given (set before its bar
  // first reads them).
  EnemyBoss& boss(int armour = -1, int hps = -1) {
    auto original =
        engine::Resources::instance().loadTemplate(engine::Resources::templatePath("Templates/Enemies/Boss"));
    if (original == nullptr) throw std::runtime_error("no boss template");
    engine::GameObject& copy =
        world.instantiate(*original, glm::vec3(0.0f, 0.0f, 10.0f), glm::quat(1, 0, 0, 0));
    auto* made = copy.getComponent<EnemyBoss>();
    if (made == nullptr) throw std::runtime_error("the boss template has no EnemyBoss");
    if (armour >= 0) {
      made->setArmorHps(armour);
      made->setMaxArmor(armour);
    }
    if (hps >= 0) {
      made->setHps(hps);
      made->setMaxHps(hps);
    }
    frame();
    return *made;
  }

  Quorvex::HealthBar& bar(const EnemyBoss& b) const {
    auto* found = b.gameObject().getComponentInChildren<Quorvex::HealthBar>();
    if (found == nullptr || found->iArmorHp.get() == nullptr || found->iHp.get() == nullptr)
      throw std::runtime_error("the boss has no wired health bar");
    return *found;
  }

  static std::string text(const std::string& line, const std::string& key) {
    const std::string mark = "\"" + key + "\":\"";
    const std::size_t start = line.find(mark) + mark.size();
    return line.substr(start, line.find('"', start) - start);
  }
  static double number(const std::string& line, const std::string& key) {
    return std::stod(line.substr(line.find("\"" + key + "\":") + key.size() + 3));
  }
  // The hits the boss counted (armour or hit points), in order.
  std::vector<std::string> countedHits() const {
    std::vector<std::string> hits = events("boss_damage");
    std::erase_if(hits, [](const std::string& line) { return text(line, "outcome") == "ignored"; });
    return hits;
  }

  static float fill(const engine::Ref<engine::Image>& image) { return image->fillAmount; }
};

// A fire that stays in contact with the boss: armour points go first (the last one breaks the
// armour), then hit points, two hits a second at most; the hit that takes the last hit point
// kills the boss at once.
TEST_F(BossTest, ALastingContactTakesArmourThenHitPointsTwiceASecondAndTheLastPointKills) {
  struct Case {
    int armour;
    int hps;
  };
  for (const Case& c : std::vector<Case>{{2, 3}, {0, 2}, {-1, -1}}) {
    SCOPED_TRACE(::testing::Message() << "armour " << c.armour << ", hit points " << c.hps);
    engine::Trace::openMemory();
    EnemyBoss& b = boss(c.armour, c.hps);
    const int armour = b.armorHps();
    const int hps = b.hps();
    engine::Ref<EnemyBoss> held = &b;
    engine::GameObject& armourPiece = *b.armor.front();
    engine::GameObject& flame = world.createGameObject("Flame");
    flame.transform().setPosition(b.transform().position() + glm::vec3(0.0f, 1.2f, 0.0f));
    flame.addComponent<engine::SphereCollider>().setRadius(0.6f);
    flame.getComponent<engine::SphereCollider>()->setIsTrigger(true);
    flame.addComponent<engine::Rigidbody>().setIsKinematic(true);
    flame.addComponent<Quorvex::SkillInfos>().type = Type::Fire;
    EXPECT_EQ(armourPiece.activeSelf(), armour > 0);

    std::size_t seen = 0;
    for (int step = 0; step < 500 && held.get() != nullptr; ++step) {
      frame();
      const std::vector<std::string> hits = countedHits();
      if (hits.size() == seen) continue;
      ASSERT_EQ(hits.size(), seen + 1) << "two counted hits in one frame";
      const int k = static_cast<int>(++seen);
      const std::string& hit = hits.back();
      EXPECT_EQ(text(hit, "outcome"), k <= armour ? "armor" : "hp") << "hit " << k;
      EXPECT_EQ(number(hit, "armorHps"), std::max(armour - k, 0)) << "hit " << k;
      EXPECT_EQ(number(hit, "hps"), hps - std::max(k - armour, 0)) << "hit " << k;
      if (k > 1) {
        const double gap = number(hit, "t") - number(hits[hits.size() - 2], "t");
        EXPECT_GE(gap, 0.5 - 1e-3) << "hit " << k;
        EXPECT_LE(gap, 0.5 + 2 * kFrame + 1e-3) << "hit " << k;
      }
      if (held.get() != nullptr) {
        EXPECT_EQ(armourPiece.activeSelf(), k < armour) << "hit " << k;
        EXPECT_EQ(b.isArmor, k < armour) << "hit " << k;
      }
    }
    EXPECT_EQ(static_cast<int>(seen), armour + hps);
    EXPECT_EQ(held.get(), nullptr) << "the last hit point does not kill";
    ASSERT_EQ(events("enemy_fracture").size(), 1u);
    EXPECT_EQ(number(events("enemy_fracture").front(), "t"), number(countedHits().back(), "t"));
    world.destroy(flame);
    frame();
  }
}

// Armour hits flash the armour grey and leave the body; hit-point hits flash the body. Each flash
// ends on the renderer's own colour after 0.3 s.
TEST_F(BossTest, ArmourHitsFlashTheArmourAndOtherHitsTheBody) {
  EnemyBoss& b = boss(1, 3);
  auto* armourLook = b.armor.front()->getComponent<engine::MeshRenderer>();
  auto* bodyLook = b.body->getComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(armourLook, nullptr);
  ASSERT_NE(bodyLook, nullptr);
  struct Case {
    const char* hit;
    bool armourFlashes;
    bool bodyFlashes;
  };
  for (const Case& c : std::vector<Case>{{"armour", true, false}, {"hit point", false, true}}) {
    SCOPED_TRACE(c.hit);
    const glm::vec4 armourOwn = armourLook->drawColour();
    const glm::vec4 bodyOwn = bodyLook->drawColour();
    b.Damage(Type::Fire, nullptr);
    float armourNearest = 1e9f;
    float bodyNearest = 1e9f;
    for (float t = 0.0f; t < EnemyBoss::FLASH_TIME - kFrame / 2; t += kFrame) {
      frame();
      armourNearest =
          std::min(armourNearest, glm::distance(armourLook->drawColour(), EnemyBoss::FLASH_COLOUR));
      bodyNearest = std::min(bodyNearest, glm::distance(bodyLook->drawColour(), EnemyBoss::FLASH_COLOUR));
    }
    EXPECT_EQ(armourNearest < 0.1f, c.armourFlashes);
    EXPECT_EQ(bodyNearest < 0.1f, c.bodyFlashes);
    run(0.25f);
    EXPECT_EQ(armourLook->drawColour(), armourOwn);
    EXPECT_EQ(bodyLook->drawColour(), bodyOwn);
  }
}

// The bars fill from empty to the boss's points when it appears; then the armour bar moves on
// armour hits and the hit-point bar on the others, each over half a second.
TEST_F(BossTest, EachBarMovesOverHalfASecondOnItsOwnHits) {
  EnemyBoss& b = boss(2, 4);
  Quorvex::HealthBar& healthBar = bar(b);
  run(Quorvex::HealthBar::FILL_TIME);
  EXPECT_FLOAT_EQ(fill(healthBar.iArmorHp), 1.0f);
  EXPECT_FLOAT_EQ(fill(healthBar.iHp), 1.0f);
  struct Case {
    float armour;
    float hp;
  };
  const std::vector<Case> afterEachHit = {
      {0.5f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.75f}, {0.0f, 0.5f}, {0.0f, 0.25f}};
  for (std::size_t i = 0; i < afterEachHit.size(); ++i) {
    const Case& c = afterEachHit[i];
    SCOPED_TRACE(::testing::Message() << "hit " << i + 1);
    const float armourBefore = fill(healthBar.iArmorHp);
    const float hpBefore = fill(healthBar.iHp);
    b.Damage(Type::Ice, nullptr);
    run(0.24f);
    auto between = [](float v, float a, float d) {
      return v > std::min(a, d) + 1e-3f && v < std::max(a, d) - 1e-3f;
    };
    EXPECT_TRUE(c.armour == armourBefore ? fill(healthBar.iArmorHp) == armourBefore
                                         : between(fill(healthBar.iArmorHp), armourBefore, c.armour));
    EXPECT_TRUE(c.hp == hpBefore ? fill(healthBar.iHp) == hpBefore
                                 : between(fill(healthBar.iHp), hpBefore, c.hp));
    run(Quorvex::HealthBar::FILL_TIME - 0.24f + kFrame);
    EXPECT_NEAR(fill(healthBar.iArmorHp), c.armour, 1e-5f);
    EXPECT_NEAR(fill(healthBar.iHp), c.hp, 1e-5f);
  }
}

// Points that both change in one frame move one bar a frame: the armour bar first, the hit-point
// bar on the next frame, so that neither shows stale points.
TEST_F(BossTest, BothPointsChangedInOneFrameMoveTheArmourBarThenTheHitPointBar) {
  EnemyBoss& b = boss(2, 4);
  Quorvex::HealthBar& healthBar = bar(b);
  run(Quorvex::HealthBar::FILL_TIME);
  b.setArmorHps(1);
  b.setHps(2);
  frame();
  EXPECT_LT(fill(healthBar.iArmorHp), 1.0f);
  EXPECT_FLOAT_EQ(fill(healthBar.iHp), 1.0f);
  frame();
  EXPECT_LT(fill(healthBar.iHp), 1.0f);
  run(Quorvex::HealthBar::FILL_TIME);
  EXPECT_NEAR(fill(healthBar.iArmorHp), 0.5f, 1e-5f);
  EXPECT_NEAR(fill(healthBar.iHp), 0.5f, 1e-5f);
}

// The last hit point taken by a charm charms the boss instead of killing it; a charm on an
// earlier point costs only that point. A charmed boss with no points left still dies by the
// next hit, as any enemy would, so its step can be cleared.
TEST_F(BossTest, ACharmOnTheLastPointCharmsTheBossWhichTheNextHitKills) {
  EnemyBoss& b = boss(1, 2);
  engine::Ref<EnemyBoss> held = &b;
  struct Case {
    Type type;
    bool charmed;
    bool alive;
  };
  const std::vector<Case> hits = {{Type::Charm, false, true},
                                  {Type::Charm, false, true},
                                  {Type::Charm, true, true},
                                  {Type::Fire, true, false}};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "hit " << i + 1);
    b.Damage(hits[i].type, nullptr);
    EXPECT_EQ(b.isCharmed, hits[i].charmed);
    EXPECT_EQ(b.isAlive, hits[i].alive);
    run(0.6f);
    EXPECT_EQ(held.get() != nullptr, hits[i].alive);
    if (held.get() == nullptr) break;
  }
  EXPECT_EQ(held.get(), nullptr);
}

// Seen by a gameplay camera at the ninja's eyes, the bar hangs centred over the boss's head with
// the armour bar above the hit-point bar, and goes with the boss when it moves aside.
TEST_F(BossTest, TheBarHangsOverTheHeadWithTheArmourAboveTheHitPoints) {
  engine::UiSystem ui;
  world.addSystem(engine::FramePhase::Render, ui);
  engine::GameObject& eyes = world.createGameObject("GameplayCamera");
  eyes.transform().setPosition({0.0f, 1.6f, 0.0f});
  const engine::Camera& camera = eyes.addComponent<engine::Camera>();
  EnemyBoss& b = boss();
  Quorvex::HealthBar& healthBar = bar(b);
  const auto* armourRect = healthBar.iArmorHp->gameObject().getComponent<engine::RectTransform>();
  const auto* hpRect = healthBar.iHp->gameObject().getComponent<engine::RectTransform>();
  ASSERT_NE(armourRect, nullptr);
  ASSERT_NE(hpRect, nullptr);
  for (const glm::vec3 at : {glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(-3.0f, 0.0f, 14.0f)}) {
    SCOPED_TRACE(::testing::Message() << "boss at " << at.x << ", " << at.z);
    b.transform().setPosition(at);
    frame();
    const glm::vec3 head = camera.worldToScreenPoint(at + glm::vec3(0.0f, 2.9f, 0.0f));
    const engine::RectTransform::Rect armour = armourRect->screenRect();
    const engine::RectTransform::Rect hp = hpRect->screenRect();
    EXPECT_LT(hp.max.y, head.y);
    EXPECT_LE(armour.max.y, hp.min.y);
    EXPECT_NEAR(armour.centre().x, head.x, 1.0f);
    EXPECT_NEAR(hp.centre().x, head.x, 1.0f);
    EXPECT_GT(armour.size().x, 0.0f);
  }
  world.removeSystem(ui);
}

// A health bar with no IDamageable on its object or above it is a content fault: it is
// reported, and the bar keeps its fills without failing.
TEST_F(BossTest, ABarWithNothingAboveItIsReportedAsAContentFault) {
  engine::GameObject& holder = world.createGameObject("Crate");
  engine::GameObject& barObject = world.createGameObject("LonelyBar", &holder.transform());
  barObject.setActive(false);
  auto& armourImage = world.createGameObject("Armour", &barObject.transform()).addComponent<engine::Image>();
  auto& hpImage = world.createGameObject("Hp", &barObject.transform()).addComponent<engine::Image>();
  armourImage.fillAmount = hpImage.fillAmount = 0.3f;
  auto& healthBar = barObject.addComponent<Quorvex::HealthBar>();
  healthBar.iArmorHp = &armourImage;
  healthBar.iHp = &hpImage;
  barObject.setActive(true);
  run(1.0f);
  const auto faults = events("content_error");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(text(faults.front(), "object"), "LonelyBar");
  EXPECT_EQ(healthBar.target(), nullptr);
  EXPECT_FLOAT_EQ(armourImage.fillAmount, 0.3f);
  EXPECT_FLOAT_EQ(hpImage.fillAmount, 0.3f);
}

// The same fault found when the template is read: each bar with nothing above it, by the JSON
// path of its component; a bar anywhere below a boss is sound.
TEST_F(BossTest, TemplateChecksFindEachBarWithNothingAboveIt) {
  struct Case {
    const char* name;
    const char* root;
    std::vector<std::string> faultPaths;
  };
  const std::vector<Case> cases = {
      {"below a boss",
       R"({"components": [{"type": "EnemyBoss"}], "children": [
          {"name": "Head", "children": [{"name": "Bar", "components": [{"type": "HealthBar"}]}]}]})",
       {}},
      {"on the boss itself", R"({"components": [{"type": "EnemyBoss"}, {"type": "HealthBar"}]})", {}},
      {"below a plain enemy and beside a boss",
       R"({"children": [
          {"name": "Walker", "components": [{"type": "Enemy"}], "children": [
            {"name": "Bar", "components": [{"type": "Image"}, {"type": "HealthBar"}]}]},
          {"name": "Boss", "components": [{"type": "EnemyBoss"}], "children": [
            {"name": "Bar", "components": [{"type": "HealthBar"}]}]},
          {"name": "Loose", "components": [{"type": "HealthBar"}]}]})",
       {"/root/children/0/children/0/components/1", "/root/children/2/components/0"}},
  };
  const engine::TemplateLoader loader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loaded =
        loader.loadText(std::string(R"({"name": "Bars", "root": )") + c.root + "}", "Bars.json");
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front().toString();
    std::vector<std::string> paths;
    for (const engine::ContentError& fault : Quorvex::HealthBar::Check(*loaded.value, "Bars.json")) {
      EXPECT_EQ(fault.file, "Bars.json");
      paths.push_back(fault.path);
    }
    EXPECT_EQ(paths, c.faultPaths);
  }
}

}  // namespace
