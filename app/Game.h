#pragma once
// The program: wires the platform backends (a window and sound, or their headless stand-ins),
// builds the scene, and runs the frame loop until the run's bound, the script's quit, the window's
// close button or the game's own exit.
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Script.h"

namespace kel::app {

class Game {
 public:
  Game(Options options, std::vector<ScriptCommand> script);
  ~Game();
  // The exit status: 0, or 1 when something failed (no display, a screenshot, the trace, a script
  // click).
  int Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kel::app
