#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

class Character;

// The black hole's aim mark, so that the player sees where the hole will go before it goes
// there. While the game plays and the signs tapped so far can still spell the black hole's word,
// from its `fromSign`-th sign on and until the hole of that word is placed, `mark` is shown where
// the aim lands (AimRay), lying on the surface there, following the view as it is dragged;
// otherwise it is hidden.
class BlackHoleAim : public QXBehaviour {
  ENGINE_COMPONENT(BlackHoleAim)

 public:
  engine::Ref<engine::GameObject> mark;
  int fromSign = 2;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  // After the view has moved for this frame and the clip's events have run.
  void lateUpdate() override;

 private:
  bool Aiming();
  void Show(bool shown);

  // The character whose holes are counted, and how many it had placed when the word began.
  engine::Ref<Character> _character;
  int _holesBefore = 0;
};

}  // namespace Quorvex
