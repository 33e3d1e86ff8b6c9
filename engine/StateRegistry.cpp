#include "engine/StateRegistry.h"

#include <map>

namespace kel {

namespace {
std::map<std::string, StateEntry>& Entries() {
  static std::map<std::string, StateEntry> entries;
  return entries;
}
}  // namespace

void StateRegistry::Register(StateEntry entry) {
  std::string name = entry.className;
  Entries()[name] = std::move(entry);
}

nlohmann::json StateRegistry::DumpAll() {
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [name, entry] : Entries()) all[name] = entry.dump();
  return all;
}

void StateRegistry::ResetAll() {
  for (const auto& [name, entry] : Entries()) entry.reset();
}

}  // namespace kel
