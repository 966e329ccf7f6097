#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OperationArg.h"

namespace engine {

class Behaviour;

// The named operations of a behaviour class: what animation events and delayed calls by name
// may call. A class's table extends its base class's table; a name may take no argument, an int,
// a float or a string. Tables are built once and looked up without allocating.
class OperationTable {
 public:
  using Invoker = void (*)(Behaviour&, const OperationArg&, const void* method);

  struct Entry {
    std::string name;
    OperationArg::Kind argKind;
    Invoker invoke;
    // Storage for the member-function pointer the invoker casts back.
    alignas(std::max_align_t) unsigned char method[32];
  };

  OperationTable() = default;
  explicit OperationTable(const OperationTable* parent) : parent_(parent) {}

  // The entry for `name` in this class or its bases, or null.
  const Entry* find(std::string_view name) const;
  // Every name this class answers, its own and its bases' (for content validation).
  std::vector<std::string_view> names() const;

  // Calls `name` on `target` with `arg`; false when the name is unknown or takes another kind of
  // argument. An operation without parameter ignores any argument; an argument left out reads
  // as 0, 0.0 or "".
  bool call(Behaviour& target, std::string_view name, const OperationArg& arg) const;

  template <class T>
  class Builder;

  static const OperationTable& empty();
  static bool accepts(OperationArg::Kind wanted, OperationArg::Kind given);

 private:
  void add(Entry entry);
  const OperationTable* parent_ = nullptr;
  std::vector<Entry> entries_;  // sorted by name
};

template <class T>
class OperationTable::Builder {
 public:
  explicit Builder(const OperationTable& parent) : table_(&parent) {}

  Builder& add(std::string name, void (T::*method)()) {
    return put(std::move(name), OperationArg::Kind::None, method,
               [](Behaviour& b, const OperationArg&, const void* m) {
                 (static_cast<T&>(b).**static_cast<void (T::*const*)()>(m))();
               });
  }
  Builder& add(std::string name, void (T::*method)(int)) {
    return put(std::move(name), OperationArg::Kind::Int, method,
               [](Behaviour& b, const OperationArg& a, const void* m) {
                 (static_cast<T&>(b).**static_cast<void (T::*const*)(int)>(m))(a.intValue);
               });
  }
  Builder& add(std::string name, void (T::*method)(float)) {
    return put(std::move(name), OperationArg::Kind::Float, method,
               [](Behaviour& b, const OperationArg& a, const void* m) {
                 (static_cast<T&>(b).**static_cast<void (T::*const*)(float)>(m))(a.floatValue);
               });
  }
  Builder& add(std::string name, void (T::*method)(const std::string&)) {
    return put(std::move(name), OperationArg::Kind::String, method,
               [](Behaviour& b, const OperationArg& a, const void* m) {
                 (static_cast<T&>(b).**static_cast<void (T::*const*)(const std::string&)>(m))(a.stringValue);
               });
  }

  OperationTable build() { return std::move(table_); }

 private:
  template <class M>
  Builder& put(std::string name, OperationArg::Kind kind, M method, Invoker invoker) {
    static_assert(sizeof(M) <= sizeof(Entry::method));
    Entry e{std::move(name), kind, invoker, {}};
    ::new (static_cast<void*>(e.method)) M(method);
    table_.add(std::move(e));
    return *this;
  }

  OperationTable table_;
};

}  // namespace engine
