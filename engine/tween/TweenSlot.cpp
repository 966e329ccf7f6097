/*
 * Turns a moment of a tween's play into a value written to a transform or through a setter. A slot
 * is reset, then captured to read its start values, then shown at a time, which becomes a loop
 * number and a progress that is eased and applied. Each value is computed from the captured start,
 * not from the one shown before, so times can be shown in any order. Showing before capturing
 * would use the default start values.
 */
#include "engine/tween/TweenSlot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

glm::vec3 xyz(const glm::vec4& v) {
  return {v.x, v.y, v.z};
}

}  // namespace

void TweenSlot::reset(TweenKind newKind, ObjectHandle newTarget, Transform* newTransform, float newDuration,
                      Ease newEase) {
  // Assigning a fresh slot puts every other field back to its default, so the generation has to be
  // carried across.
  const std::uint32_t keptGeneration = generation;
  *this = TweenSlot{};
  generation = keptGeneration;
  state = State::Live;
  kind = newKind;
  target = newTarget;
  transform = newTransform;
  duration = newDuration < 0.0f ? 0.0f : newDuration;
  ease = newEase;
}

double TweenSlot::totalDuration() const {
  if (duration <= 0.0f) return 0.0;
  if (loops < 0) return parent == kNoSlot ? std::numeric_limits<double>::infinity() : duration;
  return static_cast<double>(duration) * loops;
}

void TweenSlot::capture(std::uint32_t shakeSeed) {
  captured = true;
  seed = shakeSeed;
  const auto vectorStart = [this](const glm::vec4& start) {
    from = start;
    // With a start of 2 and `to` of 5, the change is 3, or 5 when relative, which ends at 7.
    change = relative ? to : to - start;
  };
  const auto rotationStart = [this](const glm::quat& start) {
    fromRotation = start;
    const glm::quat end = relative ? start * toRotation : toRotation;
    // The turn is measured in the start's own frame, so show() can multiply part of it onto the
    // right of fromRotation.
    glm::quat delta = glm::normalize(glm::inverse(start) * end);
    if (delta.w < 0.0f) delta = -delta;  // the other half of the double cover is the long way round
    // Rounding can leave w just above 1, where acos gives NaN.
    const float w = std::min(1.0f, delta.w);
    turnAngle = 2.0f * std::acos(w);
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // w is the cosine of half the angle and s its sine. Near a zero turn the division would blow
    // up, and there any axis will do.
    turnAxis = s > 1e-6f ? glm::vec3(delta.x, delta.y, delta.z) / s : glm::vec3(0.0f, 1.0f, 0.0f);
  };
  switch (kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      vectorStart(glm::vec4(transform->position(), 0.0f));
      break;
    case TweenKind::LocalPosition:
      vectorStart(glm::vec4(transform->localPosition(), 0.0f));
      break;
    case TweenKind::Scale:
      vectorStart(glm::vec4(transform->localScale(), 0.0f));
      break;
    case TweenKind::Rotation:
      rotationStart(transform->rotation());
      break;
    case TweenKind::LocalRotation:
      rotationStart(transform->localRotation());
      break;
    case TweenKind::PunchPosition:
    case TweenKind::ShakePosition:
      // Punches and shakes use `to` directly as the size of the offset, so they need no change.
      from = glm::vec4(transform->localPosition(), 0.0f);
      break;
    case TweenKind::PunchScale:
      from = glm::vec4(transform->localScale(), 0.0f);
      break;
    case TweenKind::RotateBy:
    case TweenKind::PunchRotation:
    case TweenKind::ShakeRotation:
      fromRotation = transform->localRotation();
      break;
    case TweenKind::Value:
      vectorStart(getter());
      break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
      break;
  }
}

void TweenSlot::showAt(double time) {
  const int lastLoop = loops < 1 ? 0 : loops - 1;
  // The end is handled apart: with duration 2 and 3 loops, time 5 gives loop 2 at 0.5, but time 6
  // would give loop 3 at 0, back at a start. This also keeps a zero duration out of the divisions
  // below.
  if (duration <= 0.0f || time >= totalDuration()) {
    show(lastLoop, 1.0f);
    return;
  }
  const double loop = std::floor(std::max(0.0, time) / duration);
  const double within = std::max(0.0, time) - loop * duration;
  show(static_cast<int>(loop), std::clamp(static_cast<float>(within / duration), 0.0f, 1.0f));
}

float TweenSlot::eased(float progress) const {
  if (ease == Ease::Custom && curve) return curve(progress);
  return evaluateEase(ease, progress, shape);
}

void TweenSlot::show(int loop, float progress) {
  // Flipped before easing, so odd loops retrace the same curve backwards; two yoyo loops end on
  // the start value.
  if (loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1.0f - progress;
  const float e = eased(progress);
  // How many whole changes to show: incremental loops build on the ones before.
  const float steps = loopType == LoopType::Incremental ? static_cast<float>(loop) + e : e;
  switch (kind) {
    case TweenKind::Position:
      transform->setPosition(xyz(from + change * steps));
      break;
    case TweenKind::LocalPosition:
      transform->setLocalPosition(xyz(from + change * steps));
      break;
    case TweenKind::Scale:
      transform->setLocalScale(xyz(from + change * steps));
      break;
    case TweenKind::Rotation:
      transform->setRotation(glm::normalize(fromRotation * glm::angleAxis(turnAngle * steps, turnAxis)));
      break;
    case TweenKind::LocalRotation:
      transform->setLocalRotation(glm::normalize(fromRotation * glm::angleAxis(turnAngle * steps, turnAxis)));
      break;
    case TweenKind::RotateBy:
      // Scaling the angles before building the quaternion keeps whole turns: half of 360 degrees
      // is 180, whereas a quaternion of 360 would show no turn.
      transform->setLocalRotation(glm::normalize(fromRotation * Transform::fromEuler(xyz(to) * steps)));
      break;
    case TweenKind::Jump: {
      glm::vec3 p = xyz(from + change * steps);
      const float hops = static_cast<float>(std::max(1, count));
      float f = progress * hops;
      f -= std::floor(f);
      // The parabola peaks at 1 when f is 0.5. With 2 hops, progress 0.75 gives 1.5, so f is 0.5
      // and the second hop is at full height.
      p.y += height * 4.0f * f * (1.0f - f);
      transform->setPosition(p);
      break;
    }
    case TweenKind::PunchPosition:
      transform->setLocalPosition(xyz(from + to * punchCurve(e)));
      break;
    case TweenKind::PunchScale:
      transform->setLocalScale(xyz(from + to * punchCurve(e)));
      break;
    case TweenKind::PunchRotation:
      transform->setLocalRotation(
          glm::normalize(fromRotation * Transform::fromEuler(xyz(to) * punchCurve(e))));
      break;
    case TweenKind::ShakePosition:
      transform->setLocalPosition(xyz(from) + shakeOffset(e));
      break;
    case TweenKind::ShakeRotation:
      transform->setLocalRotation(glm::normalize(fromRotation * Transform::fromEuler(shakeOffset(e))));
      break;
    case TweenKind::Value:
      setter(from + change * steps);
      break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
      break;
  }
}

// A sine of `count` whole swings; swings to the far side are scaled by the elasticity. The
// envelope holds full size up to the first peak, then shrinks linearly to nothing at the end.
float TweenSlot::punchCurve(float progress) const {
  // Also covers easings that overshoot 0..1.
  if (progress <= 0.0f || progress >= 1.0f) return 0.0f;
  const float swings = static_cast<float>(std::max(1, count));
  float wave = std::sin(kTwoPi * swings * progress);
  if (wave < 0.0f) wave *= elasticity;
  // The sine first peaks a quarter of the way into a swing: at 0.025 for 10 swings.
  const float firstPeak = 0.25f / swings;
  return wave * std::min(1.0f, (1.0f - progress) / (1.0f - firstPeak));
}

// Straight runs between `count` random waypoints, from and back to the start.
glm::vec3 TweenSlot::shakeOffset(float progress) const {
  // 10 waypoints make 11 legs; progress 0.5 is then halfway along leg 5.
  const int segments = std::max(1, count) + 1;
  const float phase = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
  // At progress 1 this stays on the last leg with f at 1, landing on the closing zero waypoint.
  const int leg = std::min(static_cast<int>(phase), segments - 1);
  const float f = phase - static_cast<float>(leg);
  return glm::mix(shakeWaypoint(leg, segments), shakeWaypoint(leg + 1, segments), f);
}

// Waypoints alternate sides of a random line through the start, each turned off the line by up
// to `randomness` degrees. They come from the seed alone, so the shake can be shown at any time
// (a yoyo loop retraces it).
glm::vec3 TweenSlot::shakeWaypoint(int index, int segments) const {
  if (index <= 0 || index >= segments) return glm::vec3(0.0f);
  Random line(seed);
  const glm::vec3 axis = line.onUnitSphere();
  // `line` restarts from the same seed for each waypoint, so all share one axis; mixing in the
  // index varies the rest.
  Random draw(seed ^ (0x9E3779B9u * static_cast<std::uint32_t>(index)));
  glm::vec3 dir = index % 2 == 1 ? axis : -axis;
  glm::vec3 pivot = glm::cross(dir, draw.onUnitSphere());
  // A draw nearly parallel to dir gives a pivot too short to normalise, so a coordinate axis well
  // away from dir replaces it.
  if (glm::dot(pivot, pivot) < 1e-8f) {
    pivot =
        glm::cross(dir, std::abs(dir.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f));
  }
  dir = glm::angleAxis(glm::radians(draw.range(-randomness, randomness)), glm::normalize(pivot)) * dir;
  // With 11 segments, waypoint 1 keeps 10/11 of the size and waypoint 10 keeps 1/11.
  float size = fadeOut ? 1.0f - static_cast<float>(index) / static_cast<float>(segments) : 1.0f;
  if (shakeMode == ShakeMode::Random) size *= draw.value();
  return dir * size * xyz(to);
}

}  // namespace engine
