#include "game/core/Game.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/core/DataManager.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/AMenu.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

std::string_view Game::StateName(States state) {
  switch (state) {
    case States::None:
      return "None";
    case States::Home:
      return "Home";
    case States::Playing:
      return "Playing";
    case States::Lose:
      return "Lose";
    case States::Win:
      return "Win";
  }
  return "?";
}

void Game::awake() {
  QXBehaviour::awake();
  setGame(this);
}

void Game::start() {
  game()->setState(States::Home);
  setMultiLose(0);
}

void Game::reflect(engine::FieldVisitor& v) {
  v.field("menuHome", menuHome, "AMenu");
  v.field("menuGame", menuGame, "AMenu");
  v.field("menuLose", menuLose, "AMenu");
  v.field("menuWin", menuWin, "AMenu");
  v.field("menuSkins", menuSkins, "AMenu");
  v.field("menuUpgrade", menuUpgrade, "AMenu");
  v.field("menuChest", menuChest, "AMenu");
  v.field("menuLoading", menuLoading, "AMenu");
  v.field("trash", trash, "Transform");
}

Map* Game::map() const {
  return _map.get();
}

void Game::setState(States value) {
  if (value == _state) return;
  _state = value;
  engine::Trace::event("state").str("state", StateName(value));
  if (onStateChanged.subscriberCount() > 0) onStateChanged.invoke(value);
  switch (value) {
    case States::Home:
      HideAllMenus();
      Show(menuHome);
      Reset();
      break;
    case States::Playing:
      qxManager()->OnGameStarted(dataManager()->GetLevel());
      HideAllMenus();
      Show(menuGame);
      break;
    case States::Lose:
      ++_multiLose;
      qxManager()->OnGameFinished(false, 0.0f);
      HideAllMenus();
      Show(menuLose);
      PlayEffect("Lose");
      break;
    case States::Win:
      game()->Next(false);
      HideAllMenus();
      Show(menuWin);
      PlayEffect("Win");
      break;
    case States::None:
      break;
  }
}

void Game::Next(bool unload) {
  _multiLose = 0;
  if (unload) resourcesManager()->UnloadMap();
  qxManager()->OnGameFinished(true, 0.0f);
  const int level = dataManager()->NextLevel();
  engine::Trace::event("level_next").integer("level", level);
}

void Game::Reset() {
  if (!_canDestroyMap) return;
  engine::World& w = *world();
  if (engine::Transform* bin = trash.get()) {
    for (engine::Transform* child : bin->children()) w.destroy(child->gameObject());
  }
  if (Map* current = _map.get()) w.destroy(current->gameObject());
  ResourcesManager* resources = resourcesManager();
  if (resources == nullptr) return;
  _canDestroyMap = false;
  engine::Trace::event("map_reset");
  resources->LoadMap([handle = engine::Ref<Game>(this)](Map* loaded) {
    if (Game* g = handle.get()) g->OnMapLoaded(loaded);
  });
}

void Game::OnMapLoaded(Map* loaded) {
  _map = loaded;
  if (AMenu* loading = menuLoading.get()) loading->Hide();
  _canDestroyMap = true;
  engine::Trace::event("map_loaded").str("name", loaded != nullptr ? loaded->name() : "");
}

void Game::HideAllMenus() {
  for (const engine::Ref<AMenu>* menu :
       {&menuHome, &menuGame, &menuLose, &menuWin, &menuSkins, &menuUpgrade, &menuChest}) {
    if (AMenu* m = menu->get()) m->Hide();
  }
}

void Game::Show(const engine::Ref<AMenu>& menu) {
  if (AMenu* m = menu.get()) m->Display();
}

void Game::PlayEffect(const char* sound) {
  if (Plumory::SoundManager* sounds = qxManager()->soundManager()) sounds->PlayEffect(sound, 1.0f, "", 0.03f);
}

}  // namespace Quorvex
