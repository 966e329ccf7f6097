#pragma once

namespace engine {

class GameObject;
class World;

// Where an engine module runs inside a frame. A frame is:
//   Input, then each fixed step (behaviours' fixedUpdate, then FixedStep systems such as physics
//   and its contact callbacks), then behaviours' update, timers and delayed calls, Tweens,
//   Animation, behaviours' lateUpdate, the end-of-frame destruction, Render, Audio.
enum class FramePhase { Input, FixedStep, Tweens, Animation, Render, Audio, Count };

// An engine module that the world ticks in one or more phases of every frame.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void tick(World& world, FramePhase phase) = 0;
  // Called when a game object is about to be destroyed, so the system drops what it holds of it.
  virtual void onObjectDestroyed(World&, GameObject&) {}
};

}  // namespace engine
