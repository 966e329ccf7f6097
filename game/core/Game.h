#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/QXBehaviour.h"
#include "game/ui/AMenu.h"
#include "game/ui/BonusManager.h"
#include "game/ui/MenuChest.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuLoading.h"
#include "game/ui/MenuLose.h"
#include "game/ui/MenuMapNotice.h"
#include "game/ui/MenuPause.h"
#include "game/ui/MenuSaveNotice.h"
#include "game/ui/MenuSkins.h"
#include "game/ui/MenuUpgrade.h"
#include "game/ui/MenuWin.h"

namespace Quorvex {

class Map;
class UIBonus;

// The game state machine: which phase the game is in, the menus of each phase, the level reload
// on every return home and the level advance on a win. Registered as GAME when created.
class Game : public QXBehaviour {
  ENGINE_COMPONENT(Game)

 public:
  enum class States { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };
  static std::string_view StateName(States state);

  engine::Ref<MenuHome> menuHome;
  engine::Ref<MenuGame> menuGame;
  engine::Ref<MenuLose> menuLose;
  engine::Ref<MenuWin> menuWin;
  engine::Ref<MenuSkins> menuSkins;
  engine::Ref<MenuUpgrade> menuUpgrade;
  engine::Ref<MenuChest> menuChest;
  engine::Ref<MenuLoading> menuLoading;
  // The pause panel of a level, over the in-game overlay.
  engine::Ref<MenuPause> menuPause;
  // Shown over the loading cover when the level's map cannot be loaded.
  engine::Ref<MenuMapNotice> menuMapNotice;
  // Says once that the player's progress is not being kept, when the store says so.
  engine::Ref<MenuSaveNotice> menuSaveNotice;
  // The one-level bonuses the player holds.
  engine::Ref<BonusManager> bonusManager;
  // The strip of level and bonus markers, hidden again after every map load.
  engine::Ref<UIBonus> bonusUI;
  // Parent of everything spawned during a level; emptied on every reload.
  engine::Ref<engine::Transform> trash;
  // Raised on every real change of state, with the new state, before its effects.
  engine::Event<States> onStateChanged;

  void awake() override;
  void start() override;
  void update() override;
  void reflect(engine::FieldVisitor& visitor) override;

  States state() const { return _state; }
  // Runs the transition to `value`; setting the current state again does nothing at all.
  void setState(States value);
  Map* map() const;
  // Counts the times the game moved on: a real change of state, a level reload, a screen shown.
  // What was asked for under one count (a menu's continuation waiting on an advertisement) is
  // still due only while the count has not changed.
  std::uint64_t generation() const { return _generation; }
  void AdvanceGeneration() { ++_generation; }
  int multiLose() const { return _multiLose; }
  void setMultiLose(int value) { _multiLose = value; }

  // Empties the level and loads the level of the current persisted level number.
  void Reset();
  // Closes the current level as finished and advances the persisted level number.
  void Next(bool unload);
  void HideAllMenus();

 private:
  void OnMapLoaded(Map* loaded);
  void OnMapFailed(const std::string& name);
  static void Show(AMenu* menu);
  static void PlayEffect(std::string_view sound);

  States _state = States::None;
  engine::Ref<Map> _map;
  bool _canDestroyMap = true;
  int _multiLose = 0;
  std::uint64_t _generation = 0;
};

}  // namespace Quorvex
