#include "engine/Blackboard.h"

#include "engine/StateRegistry.h"

namespace kel {

namespace {

void ResetFields(const std::vector<BlackboardField>& fields) {
  for (const BlackboardField& f : fields) f.Reset();
}

nlohmann::json DumpFields(const std::vector<BlackboardField>& fields) {
  nlohmann::json out = nlohmann::json::object();
  for (const BlackboardField& f : fields) out[f.name()] = f.Dump();
  return out;
}

}  // namespace

BlackboardField::BlackboardField(const char* name, std::vector<BlackboardField> group)
    : name_(name),
      reset_([group] { ResetFields(group); }),
      dump_([group] { return DumpFields(group); }) {}

Blackboard::Blackboard(std::string className, std::vector<BlackboardField> fields,
                       std::function<void()> reset)
    : fields_(std::move(fields)) {
  if (!reset) reset = [this] { Reset(); };
  StateRegistry::Register({std::move(className), [this] { return Dump(); }, std::move(reset)});
}

void Blackboard::Reset() const {
  ResetFields(fields_);
}

nlohmann::json Blackboard::Dump() const {
  return DumpFields(fields_);
}

}  // namespace kel
