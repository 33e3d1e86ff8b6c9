#pragma once
// Every class with blackboard statics registers here how to write them out (for --dump-state) and
// how to put back their class defaults (for tests). The game itself never resets them.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace kel {

struct StateEntry {
  std::string className;
  std::function<nlohmann::json()> dump;
  std::function<void()> reset;
};

class StateRegistry {
 public:
  static void Register(StateEntry entry);
  // {"ClassName": {...fields...}, ...} in class-name order.
  static nlohmann::json DumpAll();
  static void ResetAll();
};

}  // namespace kel
