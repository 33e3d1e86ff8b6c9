#pragma once
// A shared library opened by the program when it first needs it instead of by the loader at
// start, which maps every library a program links (and all they pull in) before main. Its
// functions are bound by name into a table of pointers; the library stays loaded to the end of
// the run, so the table's pointers never dangle.
#include <initializer_list>
#include <string>

namespace kel {

class LateLibrary {
 public:
  // The first of `names` that loads; `what` names the library in a failure's reason.
  LateLibrary(const char* what, std::initializer_list<const char*> names);
  LateLibrary(const LateLibrary&) = delete;
  LateLibrary& operator=(const LateLibrary&) = delete;

  // Sets `function` to the library's function `name`. After a failure (no library, or a function
  // missing) every later call is refused too, so a chain of binds reads as one condition.
  template <typename F>
  bool Bind(F& function, const char* name) {
    function = reinterpret_cast<F>(Find(name));
    return function != nullptr;
  }
  bool ok() const { return failure_.empty(); }
  // Why the library cannot be used: it did not load, or a function was missing.
  const std::string& failure() const { return failure_; }

 private:
  void* Find(const char* name);

  std::string what_;
  void* library_ = nullptr;
  std::string failure_;
};

}  // namespace kel
