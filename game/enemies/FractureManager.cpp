/*
 * Turns an enemy into fragments when it dies or loses its armour. `start` has to run before a
 * break: it copies the Enemy's armour setting into `fracturesOptions` and gathers the bodies that
 * DropItems releases. The flags then choose the parts, and PlacePart joins a pooled copy, a point
 * from `bodyParts` and a material from `mats` for one part at a time. Dropped items, the cloud and
 * the death effect go under the game's trash object, apart from the enemy. Check makes the same
 * choice of parts and roles on a template and reports the entries it lacks.
 */
#include "game/enemies/FractureManager.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/MaterialType.h"
#include "game/enemies/PartPos.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/enemies/VariantCheck.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

// Position of Hair in `_BodyPartTypes`; BodyFracturation erases by this index, so the two must
// change together.
constexpr std::size_t HAIR_INDEX = 7;

// Null means that the skill has no death effect, which ApplyBigFX takes as a reason to do nothing.
const char* BigFxName(SkillInfos::SkillType skillType) {
  switch (skillType) {
    case SkillInfos::SkillType::Fire:
      return "SmallBurn";
    case SkillInfos::SkillType::Ice:
      return "SmallIce";
    case SkillInfos::SkillType::Thunder:
      return "SmallThunder";
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<engine::ContentError> FractureManager::Check(const engine::Template& made,
                                                         const std::string& file) {
  std::vector<engine::ContentError> faults;
  auto isFractureManager = [](const engine::Component& c) {
    return dynamic_cast<const FractureManager*>(&c) != nullptr;
  };
  VariantCheck::ForEach(made, file, isFractureManager,
                        [&](const engine::Component& c, const std::string& path) {
                          // The cast needs no test of its own, because the predicate above has
                          // already picked out the FractureManager components.
                          static_cast<const FractureManager&>(c).CheckEntries(file, path, faults);
                        });
  return faults;
}

void FractureManager::CheckEntries(const std::string& file, const std::string& path,
                                   std::vector<engine::ContentError>& faults) const {
  for (PartType part : PartsAskedFor()) {
    if (PartPosition(part) != nullptr) continue;
    const std::string by = IsArmorPart(part) ? "an armour break" : "a death";
    faults.push_back({file, path + "/fields/bodyParts",
                      "no part point for " + std::string(PartTypeName(part)) + ": " + by +
                          " places the pieces of that part at one",
                      0, 0});
  }
  for (MatType role : RolesAskedFor()) {
    // The entry is tested, not its material, so an entry whose `mat` is null still passes.
    if (RoleEntry(role) != nullptr) continue;
    faults.push_back({file, path + "/fields/mats",
                      "no material for the role " +
                          std::string(MAT_TYPE_NAMES[static_cast<std::size_t>(role)]) +
                          ": pieces of this enemy are dressed in it",
                      0, 0});
  }
}

void FractureManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("fracturesOptions", fracturesOptions);
  visitor.field("bodyParts", bodyParts, "PartPos");
  visitor.field("cloud", cloud, "Transform");
  visitor.field("mats", mats, "MaterialType");
}

void FractureManager::start() {
  _enemy = gameObject().getComponent<Enemy>();
  if (Enemy* enemy = _enemy.get()) {
    // Adds the flag to those the content gave: 4 (hasAlpaga) becomes 6 on an armoured enemy.
    // ArmorFracturation looks at the flag alone, so it depends on this step.
    if (enemy->isArmor) fracturesOptions |= hasArmor;
    AddFallingItems(enemy->objectsToFall);
  }
  for (const engine::Ref<MaterialType>& entry : mats) {
    if (MaterialType* m = entry.get()) m->TakeRendererMaterial();
  }
}

// Null objects and objects without a rigid body are skipped. Entries are appended without a search
// for duplicates, so an object given twice would be pushed twice by DropItems.
void FractureManager::AddFallingItems(const std::vector<engine::Ref<engine::GameObject>>& objects) {
  for (const engine::Ref<engine::GameObject>& object : objects) {
    const engine::GameObject* o = object.get();
    if (o == nullptr) continue;
    if (engine::Rigidbody* body = o->getComponentInChildren<engine::Rigidbody>(true))
      fallingItems.emplace_back(body);
  }
}

// The first entry of the type wins and later duplicates are ignored; null entries are skipped. The
// transform belongs to the PartPos, so the caller must not keep it beyond that component's life.
engine::Transform* FractureManager::PartPosition(PartType partType) const {
  for (const engine::Ref<PartPos>& entry : bodyParts) {
    PartPos* part = entry.get();
    if (part != nullptr && part->partType == partType) return &part->partPos();
  }
  return nullptr;
}

const MaterialType* FractureManager::RoleEntry(MatType role) const {
  for (const engine::Ref<MaterialType>& entry : mats) {
    const MaterialType* m = entry.get();
    if (m != nullptr && m->matType == role) return m;
  }
  return nullptr;
}

// Null both when the role has no entry and when its entry holds no material; PlacePart passes that
// null on and still places the fragments.
std::shared_ptr<const engine::Material> FractureManager::Material(MatType role) const {
  const MaterialType* entry = RoleEntry(role);
  return entry != nullptr ? entry->mat : nullptr;
}

// Wider than the hasArmor flag alone, because a template can be checked before `start` has set
// that flag. The Enemy is looked up here rather than read from `_enemy` for the same reason.
bool FractureManager::CanWearArmor() const {
  const auto* enemy = gameObject().getComponent<Enemy>();
  return has(hasArmor) || (enemy != nullptr && (enemy->isArmor || !enemy->armor.empty()));
}

// Must stay in step with BodyFracturation and ArmorFracturation, or Check would miss a part they
// place. With flags 20 (hasAlpaga and hasNotHair) and no armour it gives 7 body parts and Alpaga,
// 8 in all; armour adds its 3 parts and AlpagaArmor, making 12.
std::vector<PartType> FractureManager::PartsAskedFor() const {
  std::vector<PartType> parts;
  for (PartType part : _BodyPartTypes) {
    if (part != PartType::Hair || !has(hasNotHair)) parts.push_back(part);
  }
  if (has(hasAlpaga)) parts.push_back(PartType::Alpaga);
  if (!CanWearArmor()) return parts;
  parts.insert(parts.end(), _ArmorPartTypes.begin(), _ArmorPartTypes.end());
  if (has(hasAlpaga)) parts.push_back(PartType::AlpagaArmor);
  return parts;
}

bool FractureManager::IsArmorPart(PartType part) const {
  return part == PartType::AlpagaArmor ||
         std::find(_ArmorPartTypes.begin(), _ArmorPartTypes.end(), part) != _ArmorPartTypes.end();
}

// The Hair role is not asked for, since BodyFracturation dresses the Hair part in the Body
// material like the other body parts. AlpagaArmor likewise shares the Armor role.
std::vector<MatType> FractureManager::RolesAskedFor() const {
  std::vector<MatType> roles{MatType::Body};
  if (has(hasAlpaga)) roles.push_back(MatType::Alpaga);
  if (CanWearArmor()) roles.push_back(MatType::Armor);
  return roles;
}

engine::Transform* FractureManager::Trash() const {
  Game* g = game();
  return g != nullptr ? g->trash.get() : nullptr;
}

void FractureManager::PlacePart(PartType partType, MatType role, bool effect, SkillInfos::SkillType skilltype,
                                std::optional<glm::vec3> collisionPoint) {
  ResourcesManager* resources = resourcesManager();
  PoolManager* pools = resources != nullptr ? resources->poolManager.get() : nullptr;
  PoolObjFracture* copy = pools != nullptr ? pools->GetFracturePrefab(partType) : nullptr;
  const engine::Transform* point = PartPosition(partType);
  // One missing part costs only its own fragments: the callers' loops go on with the next part,
  // and the event tells which half was lacking.
  if (copy == nullptr || point == nullptr) {
    engine::Trace::event("fracture_part_missing")
        .str("name", name())
        .str("part", PartTypeName(partType))
        .flag("pool", copy != nullptr)
        .flag("position", point != nullptr);
    return;
  }
  // A pooled copy can come round again while it still shows an earlier break, so this call comes
  // before the new placing.
  copy->PosReplaceFractures();
  // Just the x of the local scale is passed on, so a different scale on y or z does not reach the
  // fragments.
  copy->PlaceFractures(*point, Material(role), transform().localScale().x, effect, skilltype, collisionPoint);
}

void FractureManager::BodyFracturation(SkillInfos::SkillType skilltype,
                                       std::optional<glm::vec3> collisionPoint) {
  // The size test makes this harmless on a second call: the first erase leaves 7 entries, 7 is not
  // greater than HAIR_INDEX, and no other part is removed.
  if (has(hasNotHair) && _BodyPartTypes.size() > HAIR_INDEX)
    _BodyPartTypes.erase(_BodyPartTypes.begin() + HAIR_INDEX);
  engine::Trace::event("body_fracture")
      .str("name", name())
      .integer("skill", static_cast<int>(skilltype))
      .integer("parts", static_cast<std::int64_t>(_BodyPartTypes.size()))
      .flag("pushed", collisionPoint.has_value());
  for (PartType part : _BodyPartTypes) {
    // The part effect is asked for only when there is a collision point; a death without one
    // passes false and an empty point.
    PlacePart(part, MatType::Body, collisionPoint.has_value(), skilltype, collisionPoint);
  }
  if (has(hasCloud)) CloudVanish();
  if (has(hasAlpaga)) PlacePart(PartType::Alpaga, MatType::Alpaga, false, skilltype, std::nullopt);
  ApplyBigFX(skilltype);
}

void FractureManager::ArmorFracturation() {
  if (!has(hasArmor)) return;
  engine::Trace::event("armor_fracture").str("name", name()).flag("alpaga", has(hasAlpaga));
  for (PartType part : _ArmorPartTypes)
    PlacePart(part, MatType::Armor, false, SkillInfos::SkillType::None, std::nullopt);
  if (has(hasAlpaga))
    PlacePart(PartType::AlpagaArmor, MatType::Armor, false, SkillInfos::SkillType::None, std::nullopt);
}

// Every item gets the same upward force, while its force along z and its target angles are drawn
// anew, so items dropped together spread out. The turn is skipped when there is no tween manager,
// but the fall still happens.
void FractureManager::DropItems() {
  engine::Transform* bin = Trash();
  engine::Random& random = world()->random();
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  for (const engine::Ref<engine::Rigidbody>& item : fallingItems) {
    engine::Rigidbody* body = item.get();
    if (body == nullptr) continue;
    engine::Transform& t = body->gameObject().transform();
    // Taken off the enemy first, because a child would go with the enemy's object when that is
    // removed at the end of the death.
    t.setParent(bin, true);
    body->setUseGravity(true);
    // Has to come before the forces, as a kinematic body does not respond to them.
    body->setIsKinematic(false);
    body->addForce(glm::vec3(0.0f, DROP_UP_FORCE, 0.0f));
    body->addForce(glm::vec3(0.0f, 0.0f, static_cast<float>(random.range(-100, 100))));
    const glm::vec3 angles(static_cast<float>(random.range(-20, 20)),
                           static_cast<float>(random.range(-20, 20)),
                           static_cast<float>(random.range(-20, 20)));
    if (tweens != nullptr) tweens->rotateTo(t, engine::Transform::fromEuler(angles), DROP_ROTATE_TIME);
    engine::Trace::event("item_dropped").str("name", body->gameObject().name()).str("enemy", name());
  }
}

// The puffs rise and shrink at the same time, but the rise ends first: one at height 3 reaches 5
// after 1 second, then goes on shrinking for another second before it is switched off. Without a
// tween manager the cloud is only moved to the trash.
void FractureManager::CloudVanish() {
  engine::Transform* c = cloud.get();
  if (c == nullptr) return;
  c->setParent(Trash(), true);
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  engine::Trace::event("cloud_vanish").str("name", c->gameObject().name()).str("enemy", name());
  if (tweens == nullptr) return;
  for (engine::Transform* puff : c->children()) {
    tweens->moveTo(*puff, puff->position() + glm::vec3(0.0f, CLOUD_RISE, 0.0f), CLOUD_RISE_TIME);
    // The callback runs about two seconds later, when the puff may be gone; the Ref then gives
    // null, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> handle(&puff->gameObject());
    tweens->scaleTo(*puff, CLOUD_SHRINK_SCALE, CLOUD_SHRINK_TIME).onComplete([handle] {
      if (engine::GameObject* o = handle.get()) o->setActive(false);
    });
  }
}

void FractureManager::ApplyBigFX(SkillInfos::SkillType skillType) {
  const char* fxName = BigFxName(skillType);
  ResourcesManager* resources = resourcesManager();
  if (fxName == nullptr || resources == nullptr) return;
  const engine::Template* fx = resources->GetFxPrefab(fxName);
  if (fx == nullptr) return;
  // The quaternion is given as w, x, y, z, so this is no rotation: the effect stands upright in
  // the world whichever way the enemy faced.
  world()->instantiate(*fx, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Trash());
  engine::Trace::event("death_effect").str("name", fxName).str("enemy", name());
}

const engine::OperationTable& FractureManager::operations() const {
  // Built once, on the first call, and shared by all instances; it starts from the base class's
  // operations so that those remain callable.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<FractureManager>(QXBehaviour::operations())
          .add("FXDeathSystem", &FractureManager::FXDeathSystem)
          .build();
  return table;
}

}  // namespace Quorvex
