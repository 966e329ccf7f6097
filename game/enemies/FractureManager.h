#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/MatType.h"
#include "game/enemies/PartType.h"
#include "game/player/SkillInfos.h"

namespace engine {
class GameObject;
class Rigidbody;
class Template;
class Transform;
struct Material;
}  // namespace engine

namespace Quorvex {

class Enemy;
class MaterialType;
class PartPos;

// Breaks an enemy into pooled fragments: its body at death, its armour when that breaks; drops
// what it carried, sends its cloud away and marks the place of death with the element's effect.
class FractureManager : public QXBehaviour {
  ENGINE_COMPONENT(FractureManager)

 public:
  // Bit flags of `fracturesOptions` (content gives their sum). Body fragments are always made.
  enum FractureOptions : int {
    None = 0,
    hasBody = 1,
    hasArmor = 2,
    hasAlpaga = 4,
    hasCloud = 8,
    hasNotHair = 16,
  };

  static constexpr float DROP_UP_FORCE = 300.0f;
  static constexpr float DROP_ROTATE_TIME = 0.25f;
  static constexpr float CLOUD_RISE = 2.0f;
  static constexpr float CLOUD_RISE_TIME = 1.0f;
  static constexpr float CLOUD_SHRINK_SCALE = 0.01f;
  static constexpr float CLOUD_SHRINK_TIME = 2.0f;

  // Content check: every part type and material role that the breaks of an enemy of `made` ask
  // for has its entry in `bodyParts` and `mats`. The body parts are always asked for (Hair
  // unless hasNotHair), Alpaga with hasAlpaga, and the armour parts (AlpagaArmor too with
  // hasAlpaga) when the enemy is armoured or wears armour pieces that a placement can switch on.
  [[nodiscard]] static std::vector<engine::ContentError> Check(const engine::Template& made,
                                                               const std::string& file);

  int fracturesOptions = None;
  std::vector<engine::Ref<PartPos>> bodyParts;
  engine::Ref<engine::Transform> cloud;
  std::vector<engine::Ref<engine::Rigidbody>> fallingItems;
  std::vector<engine::Ref<MaterialType>> mats;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  const engine::OperationTable& operations() const override;

  void BodyFracturation(SkillInfos::SkillType skilltype,
                        std::optional<glm::vec3> collisionPoint = std::nullopt);
  void ArmorFracturation();
  void DropItems();
  void CloudVanish();
  void ApplyBigFX(SkillInfos::SkillType skillType);
  void FXDeathSystem() {}

  // Adds the first rigid body on or below each object to `fallingItems`.
  void AddFallingItems(const std::vector<engine::Ref<engine::GameObject>>& objects);

  bool has(FractureOptions option) const { return (fracturesOptions & option) != 0; }
  const std::vector<PartType>& bodyPartTypes() const { return _BodyPartTypes; }

 private:
  void PlacePart(PartType partType, MatType role, bool effect, SkillInfos::SkillType skilltype,
                 std::optional<glm::vec3> collisionPoint);
  engine::Transform* PartPosition(PartType partType) const;
  const MaterialType* RoleEntry(MatType role) const;
  std::shared_ptr<const engine::Material> Material(MatType role) const;
  engine::Transform* Trash() const;
  // Adds a fault, at the JSON pointer `path` of this component in `file`, for each entry that
  // Check wants and this component lacks.
  void CheckEntries(const std::string& file, const std::string& path,
                    std::vector<engine::ContentError>& faults) const;
  // What the breaks of this enemy ask for, as its fields stand.
  bool CanWearArmor() const;
  std::vector<PartType> PartsAskedFor() const;
  bool IsArmorPart(PartType part) const;
  std::vector<MatType> RolesAskedFor() const;

  std::vector<PartType> _ArmorPartTypes{PartType::Armor, PartType::Helmet, PartType::Shield};
  std::vector<PartType> _BodyPartTypes{PartType::LeftUpLeg,    PartType::RightUpLeg, PartType::LeftDownLeg,
                                       PartType::RightDownLeg, PartType::LeftArm,    PartType::RightArm,
                                       PartType::Head,         PartType::Hair};
  engine::Ref<Enemy> _enemy;
};

}  // namespace Quorvex
