/*
 * Resolves operation names to methods of a behaviour through a chain of tables linked by parent_.
 * Each table keeps its own entries sorted by name, which the binary search in find relies on. A
 * call looks the name up, checks the argument kind and then invokes the entry on the target.
 */
#include "engine/core/OperationTable.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Behaviour.h"

namespace engine {

const OperationTable& OperationTable::empty() {
  static const OperationTable table;
  return table;
}

void OperationTable::add(Entry entry) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), entry.name,
                             [](const Entry& e, const std::string& n) { return e.name < n; });
  if (it != entries_.end() && it->name == entry.name) {
    throw std::logic_error("operation '" + entry.name + "' declared twice in one class");
  }
  entries_.insert(it, std::move(entry));
}

const OperationTable::Entry* OperationTable::find(std::string_view name) const {
  // The search starts at this table, so an entry here hides one of the same name further up the
  // chain.
  for (const OperationTable* table = this; table != nullptr; table = table->parent_) {
    auto it = std::lower_bound(table->entries_.begin(), table->entries_.end(), name,
                               [](const Entry& e, std::string_view n) { return e.name < n; });
    if (it != table->entries_.end() && it->name == name) return &*it;
  }
  return nullptr;
}

std::vector<std::string_view> OperationTable::names() const {
  std::vector<std::string_view> out;
  for (const OperationTable* table = this; table != nullptr; table = table->parent_) {
    for (const Entry& e : table->entries_) out.push_back(e.name);
  }
  // unique removes only neighbouring duplicates, so the sort must come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool OperationTable::accepts(OperationArg::Kind wanted, OperationArg::Kind given) {
  // None on either side matches: an Int operation accepts a call without an argument, but not one
  // with a Float.
  return wanted == OperationArg::Kind::None || given == OperationArg::Kind::None || wanted == given;
}

bool OperationTable::call(Behaviour& target, std::string_view name, const OperationArg& arg) const {
  const Entry* entry = find(name);
  if (entry == nullptr) return false;
  if (!accepts(entry->argKind, arg.kind)) return false;
  entry->invoke(target, arg, entry->method);
  return true;
}

}  // namespace engine
