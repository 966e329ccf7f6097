#include "game/core/GameComponents.h"

#include "engine/core/ComponentFactory.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/player/UpgradesManager.h"
#include "game/services/QXManager.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

void RegisterGameComponents() {
  engine::ComponentFactory& factory = engine::ComponentFactory::instance();
  factory.registerType<Game>();
  factory.registerType<DataManager>();
  factory.registerType<ResourcesManager>();
  factory.registerType<UpgradesManager>();
  factory.registerType<SkillInfos>();
  factory.registerType<Player>();
  factory.registerType<Cam>();
  factory.registerType<Plumory::QXManager>();
}

}  // namespace Quorvex
