/*
 * Feeds input to pan gesture recognizers in the Input phase and keeps the link between them and
 * the service consistent on both sides. A recognizer's service_ points here while it is listed in
 * recognizers_. Both can change during an update, so tick() defers the cleanup.
 */
#include "engine/input/GestureService.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/PanGestureRecognizer.h"

namespace engine {

GestureService::GestureService(World& world, const Input& input) : world_(world), input_(input) {
  world_.addSystem(FramePhase::Input, *this);
}

GestureService::~GestureService() {
  for (PanGestureRecognizer* recognizer : recognizers_) {
    if (recognizer != nullptr) recognizer->service_ = nullptr;
  }
  world_.removeSystem(*this);
}

GestureService* GestureService::of(const World& world) {
  return world.findSystem<GestureService>();
}

void GestureService::registerRecognizer(PanGestureRecognizer& recognizer) {
  if (recognizer.service_ == this) return;
  // Leaving the old service first also resets the recognizer, so a gesture in progress does not
  // carry over.
  if (recognizer.service_ != nullptr) recognizer.service_->unregisterRecognizer(recognizer);
  recognizer.service_ = this;
  recognizers_.push_back(&recognizer);
}

void GestureService::unregisterRecognizer(PanGestureRecognizer& recognizer) {
  const auto it = std::find(recognizers_.begin(), recognizers_.end(), &recognizer);
  if (it == recognizers_.end()) return;
  // Erasing during tick() would shift later recognizers under its index and skip one, so the slot
  // is nulled and swept afterwards.
  if (updating_)
    *it = nullptr;
  else
    recognizers_.erase(it);
  recognizer.service_ = nullptr;
  recognizer.reset();
}

bool GestureService::isRegistered(const PanGestureRecognizer& recognizer) const {
  return recognizer.service_ == this;
}

std::size_t GestureService::recognizerCount() const {
  return static_cast<std::size_t>(std::count_if(recognizers_.begin(), recognizers_.end(),
                                                [](const PanGestureRecognizer* r) { return r != nullptr; }));
}

void GestureService::tick(World&, FramePhase phase) {
  if (phase != FramePhase::Input) return;
  updating_ = true;
  const std::size_t count = recognizers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (recognizers_[i] != nullptr) recognizers_[i]->update(input_);
  }
  updating_ = false;
  std::erase(recognizers_, nullptr);
}

}  // namespace engine
