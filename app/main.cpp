#include <cstdio>

#include "app/Game.h"
#include "app/Options.h"
#include "app/Script.h"

int main(int argc, char** argv) {
  kel::app::ParsedOptions parsed = kel::app::ParseOptions(argc, argv);
  if (parsed.exitStatus) {
    std::fputs(parsed.message.c_str(), *parsed.exitStatus == 0 ? stdout : stderr);
    std::fputc('\n', *parsed.exitStatus == 0 ? stdout : stderr);
    return *parsed.exitStatus;
  }
  // A bad script stops the run before anything is opened or written.
  std::vector<kel::app::ScriptCommand> commands;
  if (!parsed.options.scriptPath.empty()) {
    kel::app::ParsedScript script = kel::app::LoadScript(parsed.options.scriptPath);
    if (script.error) {
      std::fprintf(stderr, "kelvane: %s: %s\n", parsed.options.scriptPath.c_str(),
                   script.error->message.c_str());
      return 2;
    }
    commands = std::move(script.commands);
  }
  kel::app::Game game(std::move(parsed.options), std::move(commands));
  return game.Run();
}
