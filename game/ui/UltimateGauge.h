#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Quorvex {

class Step;

// When the ultimate may be started: once per level, after `killsNeeded` enemies of the level have
// died. The ring on the ultimate button fills with each kill; the button answers only once the
// ring is full and no jutsu is under way (a jutsu about to play would cut the ultimate short),
// and it hides for the rest of the level once used. It sits on the in-game menu, which shows
// when a level starts playing.
class UltimateGauge : public QXBehaviour {
  ENGINE_COMPONENT(UltimateGauge)

 public:
  enum class Availability { Charging, Ready, Waiting, Spent };

  static constexpr int DEFAULT_KILLS_NEEDED = 4;

  engine::Ref<engine::Button> bUltimate;
  // The ring drawn on the button, filled by the share of the kills needed.
  engine::Ref<engine::Image> iCharge;
  int killsNeeded = DEFAULT_KILLS_NEEDED;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void onEnable() override;
  void update() override;

  int kills() const { return _kills; }
  Availability availability() const { return _availability; }
  static const char* AvailabilityName(Availability availability);

 private:
  // A new level: nothing killed, the button shown with an empty ring.
  void Restart();
  void CountKills();
  void Refresh();
  void SetAvailability(Availability availability);
  void Spend();

  int _kills = 0;
  int _alive = 0;
  engine::Ref<Step> _step;
  Availability _availability = Availability::Charging;
};

}  // namespace Quorvex
