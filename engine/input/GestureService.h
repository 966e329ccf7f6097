#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

class Input;
class PanGestureRecognizer;

// Updates the registered gesture recognisers from the fingers of `input`, once per frame in the
// Input phase. It registers itself with its world on construction: construct it after the Input
// and the systems that claim fingers (the UI) have been added, so it ticks after them and leaves
// their fingers alone, and before systems that react to gestures. A recogniser
// registered while the service updates is first updated in the next frame; one unregistered
// then is not updated any more. Recognisers unregister themselves when destroyed, and the
// service lets go of the ones still registered when it is destroyed.
class GestureService final : public FrameSystem {
 public:
  GestureService(World& world, const Input& input);
  ~GestureService() override;
  GestureService(const GestureService&) = delete;
  GestureService& operator=(const GestureService&) = delete;

  // The gesture service of `world`, or null when it has none.
  static GestureService* of(const World& world);

  // Registering a recogniser held by another service moves it here. Unregistering resets it.
  void registerRecognizer(PanGestureRecognizer& recognizer);
  void unregisterRecognizer(PanGestureRecognizer& recognizer);
  bool isRegistered(const PanGestureRecognizer& recognizer) const;
  std::size_t recognizerCount() const;

  void tick(World& world, FramePhase phase) override;

 private:
  World& world_;
  const Input& input_;
  std::vector<PanGestureRecognizer*> recognizers_;  // null where one left during an update
  bool updating_ = false;
};

}  // namespace engine
