#pragma once
// A class's blackboard as one table: each static field is declared once, with its default, in
// the class (`static inline bool gameOn = false;`), and named once in the table. The table takes
// the defaults from the fields when it is built (before main, so before anything can write
// them), and from then on puts them back and writes them out for --dump-state.
//
//   const kel::Blackboard board{"Gameplay", {{"gameOn", Gameplay::gameOn}, ...}};
//   void Gameplay::ResetStatics() { board.Reset(); }
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace kel {

class BlackboardField {
 public:
  // Any field nlohmann::json can write (bool, numbers, strings, and types with a to_json).
  template <class T>
  BlackboardField(const char* name, T& field)
      : BlackboardField(name, field, [](const T& value) { return nlohmann::json(value); }) {}

  // A field the dump writes its own way: write(field) gives what the dump holds for it (a key
  // by its name, a handle as whether it names anything).
  template <class T, class Write>
  BlackboardField(const char* name, T& field, Write write)
      : name_(name),
        reset_([&field, initial = field] { field = initial; }),
        dump_([&field, write] { return nlohmann::json(write(field)); }) {}

  // Several fields written as one object under name, and reset with the rest: small owners
  // that share one dump entry.
  BlackboardField(const char* name, std::vector<BlackboardField> group);

  const std::string& name() const { return name_; }
  void Reset() const { reset_(); }
  nlohmann::json Dump() const { return dump_(); }

 private:
  std::string name_;
  std::function<void()> reset_;
  std::function<nlohmann::json()> dump_;
};

// For handle fields: the dump writes whether the handle names a live object.
//   {"instance", AudioManager::instance, kel::handleIsSet}
inline constexpr auto handleIsSet = [](const auto& handle) { return static_cast<bool>(handle); };

class Blackboard {
 public:
  // Registers the class with the StateRegistry under className. The registry resets through
  // `reset` where the class puts back more than its fields (its stores, a cache), else through
  // the table alone.
  Blackboard(std::string className, std::vector<BlackboardField> fields,
             std::function<void()> reset = {});
  // The registry holds on to this table.
  Blackboard(const Blackboard&) = delete;
  Blackboard& operator=(const Blackboard&) = delete;

  // Every field back to the value it had when the table was built.
  void Reset() const;
  // {"field": value, ...}.
  nlohmann::json Dump() const;

 private:
  std::vector<BlackboardField> fields_;
};

}  // namespace kel
