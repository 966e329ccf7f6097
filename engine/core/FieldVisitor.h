#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// What a reference field may point at, so a loader can check and resolve it.
struct RefType {
  const std::type_info& type;
  std::string_view name;           // type name as written in content ("GameObject", "Transform", ...)
  bool (*accepts)(const Object*);  // true when the object is of the field's type
};

template <class T>
const RefType& refTypeOf(std::string_view name) {
  static const RefType info{typeid(T), name,
                            [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
  return info;
}

// What an asset reference field names in content.
enum class AssetKind { Template, AudioClip, Sprite, Material };

// A field that names a content asset. Content gives the name; the template loader checks it and,
// for templates, audio clips and materials, sets `resource` to the loaded asset (a Template, an
// AudioClip or a Material). Sprites keep their names only.
struct AssetRef {
  std::string name;  // empty for none
  std::shared_ptr<const void> resource;

  template <class T>
  std::shared_ptr<const T> get() const {
    return std::static_pointer_cast<const T>(resource);
  }
  bool empty() const { return name.empty(); }
};

// A list of references seen through its element base, so visitors need not know T.
class RefList {
 public:
  virtual ~RefList() = default;
  virtual std::size_t size() const = 0;
  virtual RefBase& at(std::size_t index) = 0;
  virtual void resize(std::size_t size) = 0;
};

template <class T>
class RefListOf final : public RefList {
 public:
  explicit RefListOf(std::vector<Ref<T>>& list) : list_(list) {}
  std::size_t size() const override { return list_.size(); }
  RefBase& at(std::size_t index) override { return list_[index]; }
  void resize(std::size_t size) override { list_.resize(size); }

 private:
  std::vector<Ref<T>>& list_;
};

// Visits the serialized fields of a component by name. One declaration per component serves
// content loading, validation and the remapping of references when a template is copied.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  virtual void field(std::string_view name, glm::vec2& value) = 0;
  virtual void field(std::string_view name, glm::vec3& value) = 0;
  virtual void field(std::string_view name, glm::vec4& value) = 0;
  virtual void field(std::string_view name, glm::quat& value) = 0;
  virtual void field(std::string_view name, std::vector<int>& value) = 0;
  virtual void field(std::string_view name, std::vector<float>& value) = 0;
  virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
  // An enumeration stored as its int value; `names` lists the enumerators in value order.
  virtual void enumField(std::string_view name, int& value, std::span<const std::string_view> names) = 0;
  virtual void refField(std::string_view name, RefBase& value, const RefType& type) = 0;
  virtual void refListField(std::string_view name, RefList& values, const RefType& type) = 0;
  // Visitors that do not read content leave asset names alone.
  virtual void assetField(std::string_view /*name*/, AssetRef& /*value*/, AssetKind /*kind*/) {}

  template <class E>
  requires std::is_enum_v<E>
  void field(std::string_view name, E& value, std::span<const std::string_view> names) {
    int raw = static_cast<int>(value);
    enumField(name, raw, names);
    value = static_cast<E>(raw);
  }

  template <class T>
  void field(std::string_view name, Ref<T>& value, std::string_view typeName) {
    refField(name, value, refTypeOf<T>(typeName));
  }

  template <class T>
  void field(std::string_view name, std::vector<Ref<T>>& values, std::string_view typeName) {
    RefListOf<T> list(values);
    refListField(name, list, refTypeOf<T>(typeName));
  }
};

// A visitor that ignores every kind of field; derive and override the kinds you care about.
class FieldVisitorBase : public FieldVisitor {
 public:
  void field(std::string_view, bool&) override {}
  void field(std::string_view, int&) override {}
  void field(std::string_view, float&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, glm::vec2&) override {}
  void field(std::string_view, glm::vec3&) override {}
  void field(std::string_view, glm::vec4&) override {}
  void field(std::string_view, glm::quat&) override {}
  void field(std::string_view, std::vector<int>&) override {}
  void field(std::string_view, std::vector<float>&) override {}
  void field(std::string_view, std::vector<std::string>&) override {}
  void enumField(std::string_view, int&, std::span<const std::string_view>) override {}
  void refField(std::string_view, RefBase&, const RefType&) override {}
  void refListField(std::string_view, RefList&, const RefType&) override {}
  using FieldVisitor::field;
};

}  // namespace engine
