// The whole game played by the real program with the keyboard alone and with a controller alone:
// each script goes from the main menu through the tutorial, the first round and its end screen
// back to the main menu, then to the thanks screen, and the game must quit by its own exit path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/Input.h"

namespace {

namespace fs = std::filesystem;
using Kind = kel::app::ScriptCommand::Kind;

struct ScriptCase {
  const char* name;
  const char* file;
  std::set<Kind> allowed;  // the only kinds of input the script may use
};

class MenuNavigationScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(MenuNavigationScript, PlaysThroughWithoutThePointerAndQuitsByItself) {
  const ScriptCase& c = GetParam();
  const std::string script = std::string(KELVANE_SOURCE_DIR) + "/tests/scripts/" + c.file;

  kel::app::ParsedScript parsed = kel::app::LoadScript(script);
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  for (const kel::app::ScriptCommand& command : parsed.commands) {
    EXPECT_TRUE(c.allowed.count(command.kind))
        << c.file << " line " << command.line << " uses an input of another kind";
    if (command.kind == Kind::KeyDown || command.kind == Kind::KeyUp) {
      std::set<kel::KeyCode> keys;
      for (const char* name : {"return", "space", "up", "down", "left", "right", "escape"}) {
        keys.insert(*kel::Input::KeyFromName(name));
      }
      EXPECT_TRUE(keys.count(command.key)) << "line " << command.line << " uses another key";
    }
  }

  const fs::path dir = fs::temp_directory_path() /
                       ("kelvane-nav-" + std::string(c.file) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string command =
      std::string(KELVANE_BINARY) + " --headless --data-dir " + dir.string() + " --script " +
      script + " --seconds 120 --dump-state " + (dir / "state.json").string() + " --trace " +
      (dir / "trace.jsonl").string() + " >" + (dir / "out.txt").string() + " 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);

  nlohmann::json last;
  std::vector<std::string> screens;
  int roundStarts = 0;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded()) continue;
    const std::string kind = event.value("event", "");
    if (kind == "screen") screens.push_back(event.value("to", ""));
    if (kind == "round_start") ++roundStarts;
    last = event;
  }
  ASSERT_TRUE(last.is_object()) << "no trace";
  EXPECT_EQ(last.value("event", ""), "quit");
  EXPECT_LT(last.value("t", 1000.0), 110.0)
      << "the run ended by its time bound, not the game's quit";
  const std::vector<std::string> expected{"main", "tutorial", "round", "main", "thanks", "quit"};
  EXPECT_EQ(screens, expected);
  EXPECT_EQ(roundStarts, 1) << "the end screen's confirm started another round";

  std::ifstream stateFile(dir / "state.json");
  nlohmann::json state = nlohmann::json::parse(stateFile, nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  EXPECT_EQ(state["SaveManager"].value("gamesPlayed", -1), 1);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MenuNavigationScript,
    ::testing::Values(ScriptCase{"Keyboard", "keyboard-only.script", {Kind::KeyDown, Kind::KeyUp}},
                      ScriptCase{"Controller",
                                 "controller-only.script",
                                 {Kind::PadDown, Kind::PadUp, Kind::Axis}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
