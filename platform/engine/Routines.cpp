#include "platform/engine/Routines.h"

namespace engine {

std::vector<size_t> RoutineDef::MapArguments(const QStringList& argNames, size_t count, int oraCode) const {
  auto wrong = [&] {
    return OracleError(oraCode, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
  };
  std::vector<size_t> mapped;
  mapped.resize(count);
  std::vector<bool> given(params.size(), false);
  for (size_t i = 0; i < count; ++i) {
    QString n = i < size_t(argNames.size()) ? argNames[int(i)].toUpper() : QString();
    size_t slot = i;
    if (!n.isEmpty()) {
      slot = params.size();
      for (size_t k = 0; k < params.size(); ++k)
        if (params[k].name == n) slot = k;
    }
    if (slot >= params.size() || given[slot]) throw wrong();
    given[slot] = true;
    mapped[i] = slot;
  }
  for (size_t k = 0; k < params.size(); ++k)
    if (!given[k] && !params[k].hasDefault) throw wrong();
  return mapped;
}

RoutineRegistry& RoutineRegistry::Instance() {
  static RoutineRegistry registry;
  return registry;
}

void RoutineRegistry::Register(RoutineDef def) {
  std::lock_guard<std::mutex> lock(mu_);
  def.name = def.name.toUpper();
  for (auto& p : def.params) p.name = p.name.toUpper();
  auto it = byName_.find(def.name);
  if (it != byName_.end()) {
    defs_[it->second] = std::move(def);
    return;
  }
  byName_[def.name] = int(defs_.size());
  defs_.push_back(std::move(def));
}

void RoutineRegistry::DeclareVariable(const QString& name, const Variant& initial) {
  std::lock_guard<std::mutex> lock(mu_);
  variables_[name.toUpper()] = initial;
}

int RoutineRegistry::Resolve(const QStringList& parts, const QString& schema) const {
  std::lock_guard<std::mutex> lock(mu_);
  QString joined = parts.join(u'.').toUpper();
  auto it = byName_.find(joined);
  if (it != byName_.end() && parts.size() >= 2) {
    // SCHEMA.NAME or SCHEMA.PKG.NAME as written.
    return it->second;
  }
  if (!schema.isEmpty()) {
    it = byName_.find(schema + u'.' + joined);
    if (it != byName_.end()) return it->second;
  }
  // As a public synonym would: the one routine of that name on the server.
  int found = -1;
  QString suffix = u'.' + joined;
  for (const auto& [name, id] : byName_) {
    if (name.endsWith(suffix) && name.count(u'.') == parts.size()) {
      if (found >= 0) return -1;
      found = id;
    }
  }
  return found;
}

QString RoutineRegistry::ResolveVariable(const QStringList& parts, const QString& schema) const {
  std::lock_guard<std::mutex> lock(mu_);
  QString joined = parts.join(u'.').toUpper();
  if (variables_.count(joined) && parts.size() >= 3) return joined;
  if (!schema.isEmpty() && variables_.count(schema + u'.' + joined)) return schema + u'.' + joined;
  QString found;
  QString suffix = u'.' + joined;
  for (const auto& [name, v] : variables_) {
    if (name.endsWith(suffix) && name.count(u'.') == parts.size()) {
      if (!found.isEmpty()) return {};
      found = name;
    }
  }
  return found;
}

bool RoutineRegistry::HasVariable(const QString& full, Variant* initial) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = variables_.find(full);
  if (it == variables_.end()) return false;
  if (initial) *initial = it->second;
  return true;
}

const RoutineDef& RoutineRegistry::At(int id) const {
  std::lock_guard<std::mutex> lock(mu_);
  return defs_.at(size_t(id));
}

void RoutineRegistry::RegisterRowHook(RowHookDef hook) {
  std::lock_guard<std::mutex> lock(mu_);
  hook.name = hook.name.toUpper();
  hook.table = hook.table.toUpper();
  ++hookGeneration_;
  for (auto& h : hooks_)
    if (h.name == hook.name) {
      h = std::move(hook);
      return;
    }
  hooks_.push_back(std::move(hook));
}

std::vector<int> RoutineRegistry::RowHooksOf(const QString& table) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<int> ids;
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].table == table) ids.push_back(int(i));
  return ids;
}

bool RoutineRegistry::HasRowHooks(const QString& table) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& h : hooks_)
    if (h.table == table) return true;
  return false;
}

const RowHookDef& RoutineRegistry::RowHook(int id) const {
  std::lock_guard<std::mutex> lock(mu_);
  return hooks_.at(size_t(id));
}

Variant RowChange::Old(const QString& column) const {
  int i = int(columns.indexOf(column));
  return i >= 0 && size_t(i) < oldValues.size() ? oldValues[size_t(i)] : Variant::Null();
}

Variant RowChange::New(const QString& column) const {
  int i = int(columns.indexOf(column));
  return i >= 0 && size_t(i) < newValues.size() ? newValues[size_t(i)] : Variant::Null();
}

std::vector<QString> RoutineRegistry::Names() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<QString> out;
  for (const auto& [name, id] : byName_) out.push_back(name);
  return out;
}

}  // namespace engine
