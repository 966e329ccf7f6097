#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Text;
}

namespace Quorvex {

// The coin counter widget: shows the persisted coins, adds and spends them with a pulse of its
// text, and stores them. It counts from the coins it last showed.
class CoinDisplay : public QXBehaviour {
  ENGINE_COMPONENT(CoinDisplay)

 public:
  static constexpr float PULSE_UP = 1.15f;
  static constexpr float PULSE_DOWN = 0.85f;
  static constexpr float PULSE_TIME = 0.1f;

  CoinDisplay() = default;
  // A copy (template instantiation) starts without a running pulse.
  CoinDisplay(const CoinDisplay& other);

  engine::Ref<engine::Text> tCoin;
  // Raised after every refresh.
  engine::Event<> onCoinSpend;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  // Reads the persisted coins, shows them and raises onCoinSpend.
  void DisplayCoins();
  // Adds `coins` (negative for a spend) to the coins shown, pulses the text, stores and shows them.
  void GainCoins(int coins);
  // Stores the coins shown as the persisted total.
  void SaveCoins();

  int nbCoins() const { return _nbCoins; }
  const engine::Tween& coinTween() const { return _coinTween; }

 private:
  void Pulse(bool up);

  int _nbCoins = 0;
  engine::Tween _coinTween;
};

}  // namespace Quorvex
