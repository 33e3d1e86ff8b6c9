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
#include <initializer_list>
#include <string>
#include <vector>

namespace kel {

class BlackboardField {
 public:
  // Any field nlohmann::json can write (bool, numbers, strings, and types with a to_json).
  template <class T>
  BlackboardField(const char* name, T& field)
      : name_(name),
        reset_([&field, initial = field] { field = initial; }),
        dump_([&field] { return nlohmann::json(field); }) {}

  const std::string& name() const { return name_; }
  void Reset() const { reset_(); }
  nlohmann::json Dump() const { return dump_(); }

 private:
  std::string name_;
  std::function<void()> reset_;
  std::function<nlohmann::json()> dump_;
};

class Blackboard {
 public:
  // Registers the class with the StateRegistry under className.
  Blackboard(std::string className, std::initializer_list<BlackboardField> fields);

  // Every field back to the value it had when the table was built.
  void Reset() const;
  // {"field": value, ...}.
  nlohmann::json Dump() const;

 private:
  std::vector<BlackboardField> fields_;
};

}  // namespace kel
