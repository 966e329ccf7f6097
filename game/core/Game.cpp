/*
 * Drives the game through its phases. setState records the new phase, tells subscribers, then
 * swaps menus and runs the effects of that phase. Entering Home calls Reset, which clears the
 * world and asks ResourcesManager for a map; the answer arrives in OnMapLoaded or OnMapFailed, and
 * _canDestroyMap blocks another reset until one of them has run. Winning goes through Next, which
 * advances the stored level, so the following return home loads the new one. The data and service
 * managers must exist before play starts, because they are used without a null test.
 */
#include "game/core/Game.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/core/DataManager.h"
#include "game/enemies/PoolManager.h"
#include "game/player/Player.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/UIBonus.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

// Puts every fragment of the catalogue's pools back to rest.
void ResetPools(ResourcesManager* resources) {
  // The pools hang off ResourcesManager, so a missing manager or an unset pool reference simply
  // means there is nothing to reset.
  PoolManager* pools = resources != nullptr ? resources->poolManager.get() : nullptr;
  if (pools != nullptr) pools->ResetPools();
}

}  // namespace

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
  if (ResourcesManager* resources = resourcesManager()) {
    // Subscribed before the switch to Home below, since that switch starts the first load and its
    // failure must find a listener. The callback holds a Ref instead of a raw pointer, so it does
    // nothing once this Game is gone.
    resources->onMapFailed.subscribe([handle = engine::Ref<Game>(this)](const std::string& name) {
      if (Game* g = handle.get()) g->OnMapFailed(name);
    });
  }
  game()->setState(States::Home);
  setMultiLose(0);
}

void Game::update() {
  // Asked on every update; the notice itself decides when it is due.
  if (MenuSaveNotice* notice = menuSaveNotice.get()) notice->ShowWhenDue();
}

void Game::reflect(engine::FieldVisitor& v) {
  v.field("menuHome", menuHome, "MenuHome");
  v.field("menuGame", menuGame, "MenuGame");
  v.field("menuLose", menuLose, "MenuLose");
  v.field("menuWin", menuWin, "MenuWin");
  v.field("menuSkins", menuSkins, "MenuSkins");
  v.field("menuUpgrade", menuUpgrade, "MenuUpgrade");
  v.field("menuChest", menuChest, "MenuChest");
  v.field("menuLoading", menuLoading, "MenuLoading");
  v.field("menuPause", menuPause, "MenuPause");
  v.field("menuMapNotice", menuMapNotice, "MenuMapNotice");
  v.field("menuSaveNotice", menuSaveNotice, "MenuSaveNotice");
  v.field("trash", trash, "Transform");
  v.field("bonusManager", bonusManager, "BonusManager");
  v.field("bonusUI", bonusUI, "UIBonus");
}

Map* Game::map() const {
  return _map.get();
}

void Game::setState(States value) {
  // Without this test, setting Home again while at home would rebuild the map.
  if (value == _state) return;
  _state = value;
  // Advanced before subscribers and menus run, so whatever they request already belongs to the new
  // state.
  AdvanceGeneration();
  engine::Trace::event("state").str("state", StateName(value));
  if (onStateChanged.subscriberCount() > 0) onStateChanged.invoke(value);
  switch (value) {
    case States::Home:
      HideAllMenus();
      Show(menuHome.get());
      // Comes after the home menu is shown, and advances the generation a second time unless a
      // load is still pending.
      Reset();
      break;
    case States::Playing:
      qxManager()->OnGameStarted(dataManager()->GetLevel());
      HideAllMenus();
      Show(menuGame.get());
      // Redraws the coin count on entry, as the total may have changed since the overlay was last
      // shown.
      if (MenuGame* overlay = menuGame.get(); overlay != nullptr && overlay->coinDisplay.get() != nullptr)
        overlay->coinDisplay->DisplayCoins();
      break;
    case States::Lose:
      // Counts losses since the last win: two losses in a row give 2, and Next puts it back to 0.
      ++_multiLose;
      qxManager()->OnGameFinished(false, 0.0f);
      HideAllMenus();
      Show(menuLose.get());
      PlayEffect(Plumory::SoundNames::LOSE);
      break;
    case States::Win:
      // Passes false so the finished map stays behind the win menu; it is destroyed by the Reset
      // of the next return home.
      game()->Next(false);
      HideAllMenus();
      Show(menuWin.get());
      PlayEffect(Plumory::SoundNames::WIN);
      break;
    case States::None:
      break;
  }
}

void Game::Next(bool unload) {
  ResetPools(resourcesManager());
  _multiLose = 0;
  if (unload) resourcesManager()->UnloadMap();
  // Reported before the level is advanced: after winning level 4, the store still says 4 during
  // this call and 5 after NextLevel.
  qxManager()->OnGameFinished(true, 0.0f);
  const int level = dataManager()->NextLevel();
  engine::Trace::event("level_next").integer("level", level);
}

void Game::Reset() {
  // A load is still pending. Starting a second one would leave two callbacks competing to set
  // _map.
  if (!_canDestroyMap) return;
  AdvanceGeneration();
  engine::World& w = *world();
  if (engine::Transform* bin = trash.get()) {
    for (engine::Transform* child : bin->children()) w.destroy(child->gameObject());
  }
  // Pools are reset before the old map is destroyed.
  ResetPools(resourcesManager());
  if (Map* current = _map.get()) w.destroy(current->gameObject());
  ResourcesManager* resources = resourcesManager();
  if (resources == nullptr) return;
  // Closed before the request, so that a callback arriving during LoadMap itself can open it again
  // without being overwritten afterwards.
  _canDestroyMap = false;
  engine::Trace::event("map_reset");
  resources->LoadMap([handle = engine::Ref<Game>(this)](Map* loaded) {
    if (Game* g = handle.get()) g->OnMapLoaded(loaded);
  });
}

void Game::OnMapLoaded(Map* loaded) {
  // Stored first, so code called below that asks for map() gets the new one. The cover and notice
  // are hidden here because HideAllMenus leaves them alone.
  _map = loaded;
  if (AMenu* loading = menuLoading.get()) loading->Hide();
  if (AMenu* notice = menuMapNotice.get()) notice->Hide();
  if (MenuHome* home = menuHome.get()) home->Init();
  if (UIBonus* strip = bonusUI.get()) strip->Reset();
  if (Player* ninja = player()) ninja->InitCharacter();
  _canDestroyMap = true;
  engine::Trace::event("map_loaded").str("name", loaded != nullptr ? loaded->name() : "");
}

// The home screen has no stage: the loading cover hides the empty world and the notice offers the
// load again.
void Game::OnMapFailed(const std::string& name) {
  // Opens the gate again; otherwise every later Reset would return at once and the load could
  // never be retried.
  _canDestroyMap = true;
  Show(menuLoading.get());
  Show(menuMapNotice.get());
  engine::Trace::event("map_unavailable").str("name", name);
}

void Game::HideAllMenus() {
  // The loading cover, map notice and save notice are left out on purpose: they have to outlast a
  // change of state.
  for (AMenu* menu : {static_cast<AMenu*>(menuHome.get()), static_cast<AMenu*>(menuGame.get()),
                      static_cast<AMenu*>(menuLose.get()), static_cast<AMenu*>(menuWin.get()),
                      static_cast<AMenu*>(menuSkins.get()), static_cast<AMenu*>(menuUpgrade.get()),
                      static_cast<AMenu*>(menuChest.get()), static_cast<AMenu*>(menuPause.get())}) {
    if (menu != nullptr) menu->Hide();
  }
}

void Game::Show(AMenu* menu) {
  if (menu != nullptr) menu->Display();
}

void Game::PlayEffect(std::string_view sound) {
  if (Plumory::SoundManager* sounds = qxManager()->soundManager()) sounds->PlayEffect(sound, 1.0f, "", 0.03f);
}

}  // namespace Quorvex
