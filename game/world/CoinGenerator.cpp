/*
 * Throws a burst of coins whenever the object is enabled and handles each coin on its own. Throw
 * makes the copy, pushes it, credits it at once and queues two timed steps: the effect, then the
 * flight to the character. The credit does not wait for the flight, so a coin that never arrives
 * still counts. The timed steps hold the coin by Ref and give up quietly when it is gone.
 */
#include "game/world/CoinGenerator.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/QXManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuGame.h"
#include "game/world/TemplateSpawner.h"

namespace Quorvex {

namespace {

constexpr float kMinFlightDelay = 1.0f;
constexpr float kMaxFlightDelay = 1.5f;
// The coin falls this long after its flight delay before it leaves for the ninja.
constexpr float kFlightTweenDelay = 1.0f;
constexpr float kFlightHeight = 1.0f;
constexpr float kFlightDuration = 0.5f;
// Counted from the same random delay as the flight, so the effect shows 0.2 seconds before
// take-off. A delay of 1.2 gives the effect at 2.0 s, take-off at 2.2 s and arrival at 2.7 s.
constexpr float kEffectAfterFlightDelay = 0.8f;
constexpr int kMinSpin = 60;
constexpr int kMaxSpin = 3600;  // exclusive

engine::Transform* trash() {
  Game* game = QXBehaviour::game();
  return game != nullptr ? game->trash.get() : nullptr;
}

}  // namespace

void CoinGenerator::reflect(engine::FieldVisitor& visitor) {
  visitor.field("nbCoins", nbCoins);
  visitor.field("range", range);
  visitor.assetField("coin", coin, engine::AssetKind::Template);
}

void CoinGenerator::onEnable() {
  QXBehaviour::onEnable();
  engine::Trace::event("coin_burst").str("name", name()).integer("coins", nbCoins);
  for (int i = 0; i < nbCoins; ++i) Throw();
}

void CoinGenerator::Throw() {
  std::shared_ptr<const engine::Template> original = TemplateSpawner::Load(coin.name);
  // Without a template there is no coin and no credit either, because EarnCoin runs only after the
  // copy exists.
  if (!original) return;
  engine::Random& random = world()->random();
  engine::GameObject& copy = world()->instantiate(*original, transform().position(),
                                                  engine::Transform::fromEuler({90.0f, 0.0f, 0.0f}), trash());
  copy.setActive(true);
  if (auto* body = copy.getComponent<engine::Rigidbody>()) {
    // With the default range of (100, 300, 100), x and z fall between -100 and 100 and y between
    // 150 and 300, so the coin is pushed upwards.
    const glm::vec3 force{random.range(-range.x, range.x), random.range(range.y / 2.0f, range.y),
                          random.range(-range.z, range.z)};
    body->addForce(force);
    body->addRelativeTorque({0.0f, 0.0f, static_cast<float>(random.range(kMinSpin, kMaxSpin))});
  }
  const float delay = random.range(kMinFlightDelay, kMaxFlightDelay);
  EarnCoin();
  const engine::Ref<engine::GameObject> thrown(&copy);
  InvokeCallback(delay + kFlightTweenDelay, [this, thrown] { FlyToCharacter(thrown); });
  InvokeCallback(delay + kEffectAfterFlightDelay, [this, thrown] { ShowEffect(thrown); });
}

void CoinGenerator::EarnCoin() {
  Game* game = QXBehaviour::game();
  MenuGame* menu = game != nullptr ? game->menuGame.get() : nullptr;
  CoinDisplay* display = menu != nullptr ? menu->coinDisplay.get() : nullptr;
  engine::Trace::event("coin_earned").str("from", name()).integer("credited", display != nullptr ? 1 : 0);
  if (display != nullptr) display->GainCoins(1);
}

void CoinGenerator::FlyToCharacter(const engine::Ref<engine::GameObject>& thrown) {
  engine::GameObject* flying = thrown.get();
  Player* owner = QXBehaviour::player();
  Character* character = owner != nullptr ? owner->Character() : nullptr;
  auto* tweens = world()->findSystem<engine::TweenManager>();
  // When the character or the tween system is missing, the coin keeps its physics and stays out in
  // the level.
  if (flying == nullptr || character == nullptr || tweens == nullptr) return;
  // Physics would otherwise keep moving the coin while the tween drives it.
  if (auto* body = flying->getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
  tweens->jump(flying->transform(), character->transform().position(), kFlightHeight, kFlightDuration)
      .ease(engine::Ease::Linear)
      .onComplete([thrown, sound = owner->soundCharacter] {
        // The callback captures Refs and not the generator, so it does not depend on the generator
        // still existing when the coin arrives.
        engine::GameObject* arrived = thrown.get();
        if (arrived == nullptr) return;
        engine::Trace::event("coin_collected").str("name", arrived->name());
        if (SoundCharacter* cues = sound.get()) cues->PlayCoin();
        if (Plumory::QXManager* services = QXBehaviour::qxManager()) {
          if (Plumory::VibrationManager* haptics = services->vibrationManager()) haptics->LightImpact(0.03f);
        }
        arrived->world()->destroy(*arrived);
      });
}

void CoinGenerator::ShowEffect(const engine::Ref<engine::GameObject>& thrown) {
  engine::GameObject* shining = thrown.get();
  if (shining == nullptr) return;
  std::shared_ptr<const engine::Template> effect = TemplateSpawner::Load("Templates/Effects/CoinEffect");
  if (!effect) return;
  // Placed where the coin is at this moment and not attached to it, so the effect stays behind
  // when the coin flies off.
  world()->instantiate(*effect, shining->transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), trash());
}

}  // namespace Quorvex
