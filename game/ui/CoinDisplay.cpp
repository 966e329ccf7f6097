/*
 * Keeps a coin count in step with the data manager and a text widget. GainCoins changes the count,
 * stores it and refreshes through DisplayCoins, which also tells the subscribers. Without a data
 * manager the count lives only in the widget.
 */
#include "game/ui/CoinDisplay.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"

namespace Quorvex {

CoinDisplay::CoinDisplay(const CoinDisplay& other)
    : QXBehaviour(other), tCoin(other.tCoin), _nbCoins(other._nbCoins) {}

void CoinDisplay::reflect(engine::FieldVisitor& visitor) {
  visitor.field("tCoin", tCoin, "Text");
}

void CoinDisplay::start() {
  DisplayCoins();
}

void CoinDisplay::DisplayCoins() {
  if (DataManager* data = dataManager()) _nbCoins = data->GetCoins();
  if (engine::Text* text = tCoin.get()) text->text = std::to_string(_nbCoins);
  if (onCoinSpend.subscriberCount() > 0) onCoinSpend.invoke();
}

void CoinDisplay::GainCoins(int coins) {
  _nbCoins += coins;
  Pulse(coins >= 0);
  // Storing must come before DisplayCoins, which reads the stored total back: with 100 stored and
  // 20 gained, the other order would show 100 again.
  SaveCoins();
  DisplayCoins();
  engine::Trace::event("coins_gained")
      .str("display", name())
      .integer("coins", coins)
      .integer("total", _nbCoins);
}

void CoinDisplay::SaveCoins() {
  if (DataManager* data = dataManager()) data->SetCoins(_nbCoins);
}

void CoinDisplay::Pulse(bool up) {
  _coinTween.kill(false);
  engine::Text* text = tCoin.get();
  engine::TweenManager* tweens = world() != nullptr ? world()->findSystem<engine::TweenManager>() : nullptr;
  if (text == nullptr || tweens == nullptr) return;
  engine::Transform& target = text->transform();
  // An interrupted pulse can leave the text part-way scaled. From 1 the two yoyo loops go to 1.15
  // or 0.85 and back to 1.
  target.setLocalScale(glm::vec3(1.0f));
  _coinTween = tweens->scaleTo(target, up ? PULSE_UP : PULSE_DOWN, PULSE_TIME)
                   .ease(engine::Ease::OutBounce)
                   .loops(2, engine::LoopType::Yoyo);
}

}  // namespace Quorvex
