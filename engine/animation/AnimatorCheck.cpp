/*
 * Checks that the clips of an animator controller fit the object that plays them: some behaviour
 * must answer each event, and each animated path must lead to an object. The object-level check
 * loads the controller of each Animator it finds and passes it to the controller-level check,
 * which runs checkClip on each distinct clip. The helpers return an empty string for no fault, and
 * checkClip turns other results into ContentErrors naming the clip's file and a JSON path.
 */
#include "engine/animation/AnimatorCheck.h"

#include <algorithm>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"

namespace engine {

namespace {

std::string_view kindName(OperationArg::Kind kind) {
  switch (kind) {
    case OperationArg::Kind::Int:
      return "an int";
    case OperationArg::Kind::Float:
      return "a float";
    case OperationArg::Kind::String:
      return "a string";
    case OperationArg::Kind::None:
      break;
  }
  // Completes the phrase "takes no argument" for an operation without one.
  return "no";
}

// Empty when a behaviour of `object` answers `event`, otherwise what is wrong.
std::string eventFault(const AnimationEvent& event, const GameObject& object) {
  // Remembers an operation that has the right name but the wrong argument kind. The search goes on
  // past it, since a later behaviour may declare the same name with a kind that fits; with several
  // mismatches, the last one is reported.
  const OperationTable::Entry* declared = nullptr;
  for (const auto& component : object.components()) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
    const OperationTable::Entry* entry =
        behaviour != nullptr ? behaviour->operations().find(event.operation) : nullptr;
    if (entry == nullptr) continue;
    if (OperationTable::accepts(entry->argKind, event.arg.kind)) return {};
    declared = entry;
  }
  if (declared != nullptr)
    return "\"" + event.operation + "\" takes " + std::string(kindName(declared->argKind)) +
           " argument; the event gives " + std::string(kindName(event.arg.kind));
  return "no behaviour of \"" + object.name() + "\" declares the operation \"" + event.operation + "\"";
}

std::string pathFault(const std::string& path, const GameObject& object,
                      const AnimatorCheck::Options& options) {
  if (path.empty() || object.transform().find(path) != nullptr) return {};
  // Only the first segment is compared with the run-time names, so listing "Weapon" also excuses
  // "Weapon/Blade". Without a slash, find gives npos and substr takes the whole path.
  const std::string first = path.substr(0, path.find('/'));
  const auto& runTime = options.createdAtRunTime;
  if (std::find(runTime.begin(), runTime.end(), first) != runTime.end()) return {};
  return "no object \"" + path + "\" under \"" + object.name() + "\"";
}

void checkClip(const AnimationClip& clip, const GameObject& object, const AnimatorCheck::Options& options,
               std::vector<ContentError>& out) {
  auto fault = [&](std::string path, std::string message) {
    // An empty message means no fault, so the calls below can pass on every result untested.
    if (!message.empty()) out.push_back(ContentError{clip.file, std::move(path), std::move(message), 0, 0});
  };
  for (const AnimationEvent& event : clip.events)
    fault("/events/" + std::to_string(event.index) + "/operation", eventFault(event, object));
  for (std::size_t i = 0; i < clip.curves.size(); ++i)
    fault("/curves/" + std::to_string(i) + "/path", pathFault(clip.curves[i].path, object, options));
  for (std::size_t i = 0; i < clip.activations.size(); ++i)
    fault("/activations/" + std::to_string(i) + "/path",
          pathFault(clip.activations[i].path, object, options));
}

}  // namespace

std::vector<ContentError> AnimatorCheck::check(const AnimatorController& controller, const GameObject& object,
                                               const Options& options) {
  std::vector<ContentError> out;
  std::vector<const AnimationClip*> seen;
  for (const AnimatorState& state : controller.states) {
    // States may share a clip. Comparing by pointer checks it once per call, so its faults aren't
    // repeated for each state. States without a clip are skipped.
    if (state.clip == nullptr || std::find(seen.begin(), seen.end(), state.clip.get()) != seen.end())
      continue;
    seen.push_back(state.clip.get());
    checkClip(*state.clip, object, options, out);
  }
  return out;
}

std::vector<ContentError> AnimatorCheck::check(const GameObject& object, const Options& options) {
  std::vector<ContentError> out;
  std::vector<Animator*> animators;
  object.getComponents(animators);
  for (const Animator* animator : animators) {
    AnimationLibrary& library = AnimationLibrary::instance();
    const std::shared_ptr<const AnimatorController> controller =
        library.controller(animator->controllerName());
    // A controller that can't be loaded has no clips to check, so the library's own faults for
    // that name are reported instead. Each animator is handled separately: two with the same
    // controller list its faults twice.
    std::vector<ContentError> faults = controller != nullptr ? check(*controller, object, options)
                                                             : library.faultsOf(animator->controllerName());
    out.insert(out.end(), faults.begin(), faults.end());
  }
  return out;
}

}  // namespace engine
