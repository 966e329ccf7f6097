/*
 * Turns explosion names into sound cues and sends them to the player's object as operations.
 * PlayExplosionCues looks the name up in a constant table and passes the non-empty results to
 * Play. An unlisted name therefore stays silent without being an error.
 */
#include "game/skills/SkillCues.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/core/QXBehaviour.h"
#include "game/player/Player.h"

namespace Quorvex {

namespace {

struct ExplosionCue {
  std::string_view explosion;
  std::string_view first;
  std::string_view second;
};

// Each row holds up to two cues; an empty second one means a single sound. For example,
// InsectsExplosion yields two cues, while MeteorExplosion yields PlayExplosionMeteor and an empty
// entry.
constexpr std::array<ExplosionCue, 7> kExplosionCues{{
    {"FireExplosion", "PlayExplosionSimple", {}},
    {"IceExplosion", "PlayIceExplosion", {}},
    {"IceBallsExplosion", "PlayIceExplosion", {}},
    {"MeteorExplosion", "PlayExplosionMeteor", {}},
    {"InsectsExplosion", "PlayExplosionSimple", "PlayInvokeQueenBugsSound"},
    {"BatsExplosion", "PlayInvokeBugsSound", {}},
    {"BubbleExplosion", "PlayBubbleBlastSound", {}},
}};

}  // namespace

void SkillCues::Play(std::string_view cue) {
  // Traced before the player lookup, so the cue is recorded even when there is no player to
  // receive it.
  engine::Trace::event("skill_cue").str("cue", cue);
  // The player's object carries the character's sound cues.
  if (Player* player = QXBehaviour::player()) player->gameObject().sendOperation(cue);
}

std::array<std::string_view, 2> SkillCues::ExplosionCues(std::string_view explosionName) {
  for (const ExplosionCue& entry : kExplosionCues) {
    if (entry.explosion == explosionName) return {entry.first, entry.second};
  }
  return {};
}

void SkillCues::PlayExplosionCues(std::string_view explosionName) {
  for (std::string_view cue : ExplosionCues(explosionName)) {
    if (!cue.empty()) Play(cue);
  }
}

}  // namespace Quorvex
