#include "engine/Blackboard.h"

#include "engine/StateRegistry.h"

namespace kel {

Blackboard::Blackboard(std::string className, std::initializer_list<BlackboardField> fields)
    : fields_(fields) {
  StateRegistry::Register({std::move(className), [this] { return Dump(); }, [this] { Reset(); }});
}

void Blackboard::Reset() const {
  for (const BlackboardField& f : fields_) f.Reset();
}

nlohmann::json Blackboard::Dump() const {
  nlohmann::json out = nlohmann::json::object();
  for (const BlackboardField& f : fields_) out[f.name()] = f.Dump();
  return out;
}

}  // namespace kel
