/*
 * Plays an animator controller's state machine on an object and its descendants. advance drives
 * it: it enters the entry state when none is playing, takes a transition that is ready, then moves
 * the play head, firing the events it passes and switching states at exit times. enter ties the
 * clip's paths to objects by handle, and apply writes sampled values through those bindings.
 * Binding a property first saves its value in touched_, from which rebind restores it. An event
 * can rebind or switch off the animator mid-step, so the event methods return false and advance
 * stops at once.
 */
#include "engine/animation/AnimatorRuntime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// State changes one advance may make through exit times, so content that loops through
// zero-length waits cannot hang a frame.
constexpr int kMaxStateChanges = 8;

// The descendant at `path`; where several children share a name, the last one added.
Transform* findLast(Transform& root, std::string_view path) {
  // An empty path gives `root` itself. The walk does not backtrack: if the last child "A" has no
  // "B", "A/B" gives null even when an earlier "A" has one.
  Transform* at = &root;
  while (!path.empty() && at != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    Transform* next = nullptr;
    const std::vector<Transform*>& children = at->children();
    for (auto it = children.rbegin(); it != children.rend() && next == nullptr; ++it) {
      if ((*it)->gameObject().name() == name) next = *it;
    }
    at = next;
  }
  return at;
}

template <class T>
T* resolve(ObjectHandle handle) {
  // Null both for a handle that no longer resolves and for an object of another type.
  return dynamic_cast<T*>(Object::resolve(handle));
}

void traceEvent(const AnimationEvent& event) {
  if (!Trace::enabled()) return;
  Trace::Line line = Trace::event("animation_event");
  line.str("operation", event.operation);
  switch (event.arg.kind) {
    case OperationArg::Kind::Int:
      line.integer("argument", event.arg.intValue);
      break;
    case OperationArg::Kind::Float:
      line.num("argument", event.arg.floatValue);
      break;
    case OperationArg::Kind::String:
      line.str("argument", event.arg.stringValue);
      break;
    case OperationArg::Kind::None:
      break;
  }
}

}  // namespace

// values_ is sized through the member controller_, as the argument has been moved from by then;
// controller_ must therefore stay declared before values_.
AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)), values_(controller_->parameters.size()) {
  resetParameters();
  reserveBindings();
}

// Room for the bindings of the largest clip and for every property the clips can write, so that
// playing never grows them.
void AnimatorRuntime::reserveBindings() {
  // Bindings hold one clip at a time, so the largest count is enough; touched_ gathers entries
  // across states, so it takes the sum. Clips with 3 and 5 curves and no activations reserve 5
  // curve bindings and 8 touched entries.
  std::size_t curves = 0, activations = 0, properties = 0;
  for (const AnimatorState& s : controller_->states) {
    if (s.clip == nullptr) continue;
    curves = std::max(curves, s.clip->curves.size());
    activations = std::max(activations, s.clip->activations.size());
    properties += s.clip->curves.size() + s.clip->activations.size();
  }
  curves_.reserve(curves);
  activations_.reserve(activations);
  touched_.reserve(properties);
}

const std::string& AnimatorRuntime::stateName() const {
  static const std::string none;
  return state_ < 0 ? none : state().name;
}

// Triggers start clear: they share the `set` field with bools, and a default is taken there for
// the Bool kind alone.
void AnimatorRuntime::resetParameters() {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const AnimatorParameter& p = controller_->parameters[i];
    values_[i] = Value{p.kind == ParameterKind::Bool && p.boolDefault, p.intDefault, p.floatDefault};
  }
}

// Objects that are gone, or that have been moved out from under the owner, are left alone. With
// state_ at -1 the next advance enters the entry state, and the new generation_ tells a fire still
// on the call stack that its clip is no longer playing.
void AnimatorRuntime::rebind(GameObject& owner) {
  for (const Touched& t : touched_) {
    Object* object = Object::resolve(t.object);
    if (object == nullptr) continue;
    // The property decides the cast: touch is given a GameObject for Active and a Transform for
    // the others, and the two must stay in step.
    if (t.property == Property::Active) {
      auto& go = static_cast<GameObject&>(*object);
      if (&go == &owner || go.transform().isChildOf(owner.transform())) go.setActive(t.active);
      continue;
    }
    auto& transform = static_cast<Transform&>(*object);
    if (&transform != &owner.transform() && !transform.isChildOf(owner.transform())) continue;
    if (t.property == Property::Position) transform.setLocalPosition(t.vector);
    if (t.property == Property::Rotation) transform.setLocalRotation(t.rotation);
    if (t.property == Property::Scale) transform.setLocalScale(t.vector);
  }
  touched_.clear();
  curves_.clear();
  activations_.clear();
  resetParameters();
  state_ = -1;
  stateTime_ = 0.0;
  entryEventsPending_ = false;
  ++generation_;
}

// The first value saved wins. If a child stands at x = 2 and one state moves it to x = 5, binding
// it again for the next state keeps the 2, so rebind returns to the unanimated value.
void AnimatorRuntime::touch(const Object& object, Property property) {
  for (const Touched& t : touched_) {
    if (t.object == object.handle() && t.property == property) return;
  }
  Touched t{object.handle(), property, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false};
  if (property == Property::Active) {
    t.active = static_cast<const GameObject&>(object).activeSelf();
  } else {
    const auto& transform = static_cast<const Transform&>(object);
    if (property == Property::Position) t.vector = transform.localPosition();
    if (property == Property::Rotation) t.rotation = transform.localRotation();
    if (property == Property::Scale) t.vector = transform.localScale();
  }
  touched_.push_back(t);
}

// A path with no object is skipped without stopping the rest. The bindings point into the clip's
// own curves and tracks, so they are good only while the controller is held and must be rebuilt on
// a state change.
void AnimatorRuntime::bind(GameObject& owner) {
  curves_.clear();
  activations_.clear();
  for (const AnimationCurve& curve : clip().curves) {
    Transform* target = findLast(owner.transform(), curve.path);
    if (target == nullptr) continue;
    const Property property = curve.property == CurveProperty::LocalPosition   ? Property::Position
                              : curve.property == CurveProperty::LocalRotation ? Property::Rotation
                                                                               : Property::Scale;
    touch(*target, property);
    curves_.push_back(CurveBinding{&curve, target->handle()});
  }
  for (const ActivationTrack& track : clip().activations) {
    Transform* target = findLast(owner.transform(), track.path);
    if (target == nullptr) continue;
    touch(target->gameObject(), Property::Active);
    activations_.push_back(ActivationBinding{&track, target->gameObject().handle()});
  }
}

// state_ has to be set before bind, which reads the clip of the playing state. Nothing is posed or
// fired here; the caller follows with fireEntryEvents.
void AnimatorRuntime::enter(GameObject& owner, int state) {
  state_ = state;
  stateTime_ = 0.0;
  entryEventsPending_ = true;
  bind(owner);
  Trace::event("animation_state").str("object", owner.name()).str("state", this->state().name);
}

bool AnimatorRuntime::conditionsHold(const AnimatorTransition& transition) const {
  // Conditions are joined by "and", so an empty list holds.
  for (const AnimatorCondition& c : transition.conditions) {
    const Value& v = values_[index(c.parameter)];
    const ParameterKind kind = controller_->parameters[index(c.parameter)].kind;
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::Set:
        holds = v.set;
        break;
      case ConditionMode::Equals:
        holds = kind == ParameterKind::Bool ? v.set == c.boolValue : v.integer == c.intValue;
        break;
      case ConditionMode::NotEquals:
        holds = v.integer != c.intValue;
        break;
      case ConditionMode::Greater:
        holds = kind == ParameterKind::Int ? v.integer > c.intValue : v.real > c.floatValue;
        break;
      case ConditionMode::Less:
        holds = kind == ParameterKind::Int ? v.integer < c.intValue : v.real < c.floatValue;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Conditions hold, the exit time (if any) has been reached, and an "Any" transition does not
// restart its own target unless it may.
bool AnimatorRuntime::ready(const AnimatorTransition& transition) const {
  // stateTime_ is not wrapped for looping states, so an exit time is reached once and stays
  // reached: 0.5 of a 2 second clip holds from 1.0 second on, in later loops too.
  if (transition.from != AnimatorTransition::kAny && transition.from != state_) return false;
  if (transition.from == AnimatorTransition::kAny && transition.to == state_ && !transition.canReenter)
    return false;
  if (transition.hasExitTime() && stateTime_ < double(transition.exitTime) * double(clip().duration))
    return false;
  return conditionsHold(transition);
}

// "Any" transitions go before the state's own; within each group the first in file order wins.
int AnimatorRuntime::readyTransition() const {
  const std::vector<AnimatorTransition>& all = controller_->transitions;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].from == AnimatorTransition::kAny && ready(all[i])) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].from == state_ && ready(all[i])) return static_cast<int>(i);
  }
  return -1;
}

// The first exit-time transition of the playing state whose time falls after the play head and
// at or before `end`, with its conditions holding now; `at` is its time.
int AnimatorRuntime::exitTransitionBefore(double end, double& at) const {
  int found = -1;
  const std::vector<AnimatorTransition>& all = controller_->transitions;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const AnimatorTransition& t = all[i];
    if (t.from != state_ || !t.hasExitTime()) continue;
    const double time = double(t.exitTime) * double(clip().duration);
    // Times at or before the play head are left to readyTransition at the start of the next
    // advance. The strict comparison with `at` keeps the earlier transition in file order when two
    // share a time.
    if (time <= stateTime_ || time > end || (found >= 0 && time >= at) || !conditionsHold(t)) continue;
    found = static_cast<int>(i);
    at = time;
  }
  return found;
}

void AnimatorRuntime::take(GameObject& owner, int transition) {
  const AnimatorTransition& t = controller_->transitions[index(transition)];
  // Only the triggers this transition tests are consumed; others stay pending for later
  // transitions.
  for (const AnimatorCondition& c : t.conditions) {
    if (controller_->parameters[index(c.parameter)].kind == ParameterKind::Trigger)
      values_[index(c.parameter)].set = false;
  }
  enter(owner, t.to);
}

bool AnimatorRuntime::fire(Behaviour& animator, const AnimationEvent& event) {
  // The operation may run code that calls rebind or disables the animator, so the generation and
  // state are noted first and compared afterwards. On false the caller must not go on with its
  // clip or events.
  const std::uint32_t generation = generation_;
  const int state = state_;
  traceEvent(event);
  if (animator.gameObject().sendOperation(event.operation, event.arg) == 0) {
    Trace::event("animation_event_unhandled")
        .str("object", animator.gameObject().name())
        .str("operation", event.operation);
  }
  return generation == generation_ && state == state_ && animator.isActiveAndEnabled();
}

bool AnimatorRuntime::fireEntryEvents(Behaviour& animator) {
  if (!entryEventsPending_) return true;
  // Cleared before firing, so entry events run once per entry even if one of them stops playback.
  // play leaves out its start time, which is why events at time 0 need this separate pass.
  entryEventsPending_ = false;
  for (const AnimationEvent& event : clip().events) {
    if (event.time > 0.0f) break;
    if (!fire(animator, event)) return false;
  }
  return true;
}

// Fires the events the play head passes going from `from` to `to` (state time, seconds), in
// time order, loop after loop for a looping state. False when an event stopped playback (a
// rebind, a state change, the animator switched off).
bool AnimatorRuntime::play(Behaviour& animator, double from, double to) {
  const AnimationClip& c = clip();
  const double duration = c.duration;
  if (c.events.empty()) return true;
  if (!state().loop) {
    // Past the end the clamped `to` is no longer above `from`, so an event at the very end fires
    // once and not again while the state holds its last pose.
    to = std::min(to, duration);
    for (const AnimationEvent& event : c.events) {
      if (event.time > from && event.time <= to && !fire(animator, event)) return false;
    }
    return true;
  }
  // Starts at the loop holding `from`. With a 2 second clip going from 1.5 to 4.5, an event at 0.5
  // is skipped in loop 0 and fires at 2.5 and 4.5.
  for (double cycle = std::floor(from / duration); cycle * duration <= to; cycle += 1.0) {
    const double base = cycle * duration;
    for (const AnimationEvent& event : c.events) {
      const double at = base + event.time;
      if (at > to) break;
      if (at > from && !fire(animator, event)) return false;
    }
  }
  return true;
}

void AnimatorRuntime::apply() {
  const double duration = clip().duration;
  // With a 2 second clip and stateTime_ at 4.5, a looping state samples at 0.5 and any other holds
  // at 2.0. Looping needs a duration above zero, since fmod by zero gives NaN.
  const auto time =
      static_cast<float>(state().loop ? std::fmod(stateTime_, duration) : std::min(stateTime_, duration));
  for (const CurveBinding& b : curves_) {
    Transform* transform = resolve<Transform>(b.transform);
    if (transform == nullptr) continue;
    const glm::vec3 value = b.curve->sample(time);
    switch (b.curve->property) {
      case CurveProperty::LocalPosition:
        transform->setLocalPosition(value);
        break;
      case CurveProperty::LocalRotation:
        transform->setLocalRotation(Transform::fromEuler(value));
        break;
      case CurveProperty::LocalScale:
        transform->setLocalScale(value);
        break;
    }
  }
  for (const ActivationBinding& b : activations_) {
    GameObject* object = resolve<GameObject>(b.object);
    const ActivationKey* key = b.track->at(time);
    // A track with no key for this time leaves the object as it is, and setActive is called only
    // on a real change.
    if (object != nullptr && key != nullptr && object->activeSelf() != key->active)
      object->setActive(key->active);
  }
}

void AnimatorRuntime::advance(Behaviour& animator, float delta) {
  GameObject& owner = animator.gameObject();
  if (state_ < 0) enter(owner, controller_->entry);
  if (!fireEntryEvents(animator)) return;
  // At most one transition is taken here, before time moves, so parameters set since the last
  // frame act at once.
  if (const int t = readyTransition(); t >= 0) {
    take(owner, t);
    if (!fireEntryEvents(animator)) return;
  }
  // Counted in the animator's time, not the state's, because the next state may run at another
  // speed.
  double rest = delta;
  for (int changes = 0; rest > 0.0 && changes < kMaxStateChanges; ++changes) {
    const double rate = state().speed;
    // A state with no forward speed stays at its time, but the pose is still applied below.
    if (rate <= 0.0) break;
    const double end = stateTime_ + rest * rate;
    double at = end;
    const int t = exitTransitionBefore(end, at);
    if (!play(animator, stateTime_, at)) return;
    // At speed 2 with 0.1 left, going from 0.9 to an exit at 1.0 uses 0.1 / 2 = 0.05, and the next
    // state gets the other 0.05.
    rest -= (at - stateTime_) / rate;
    stateTime_ = at;
    if (t < 0) break;
    // Poses the old state at its exit time before its bindings are replaced; properties the new
    // clip does not animate would otherwise keep an earlier pose.
    apply();
    take(owner, t);
    if (!fireEntryEvents(animator)) return;
  }
  // Runs even when delta is zero, so a state just entered shows its pose in the same frame.
  apply();
}

}  // namespace engine
