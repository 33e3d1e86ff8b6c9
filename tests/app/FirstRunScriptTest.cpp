// The first-run script played by the real program: the game must end itself by its own exit path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FirstRunScript, PlaysThroughAndQuitsByItself) {
  const fs::path dir =
      fs::temp_directory_path() / ("kelvane-first-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string script = std::string(KELVANE_SOURCE_DIR) + "/tests/scripts/first-run.script";
  const std::string command =
      std::string(KELVANE_BINARY) + " --headless --data-dir " + dir.string() + " --script " +
      script + " --seconds 120 --dump-state " + (dir / "state.json").string() + " --trace " +
      (dir / "trace.jsonl").string() + " >" + (dir / "out.txt").string() + " 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);

  nlohmann::json last;
  std::vector<std::string> screens;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded()) continue;
    if (event.value("event", "") == "screen") screens.push_back(event.value("to", ""));
    last = event;
  }
  ASSERT_TRUE(last.is_object()) << "no trace";
  EXPECT_EQ(last.value("event", ""), "quit");
  EXPECT_LT(last.value("t", 1000.0), 110.0)
      << "the run ended by its time bound, not the game's quit";
  const std::vector<std::string> expected{"main", "tutorial", "round", "main", "thanks", "quit"};
  std::vector<std::string> firstOfEach;
  for (const std::string& s : screens) {
    if (firstOfEach.empty() || firstOfEach.back() != s) firstOfEach.push_back(s);
  }
  EXPECT_EQ(firstOfEach, expected);

  std::ifstream stateFile(dir / "state.json");
  nlohmann::json state = nlohmann::json::parse(stateFile, nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  EXPECT_EQ(state["SaveManager"].value("gamesPlayed", -1), 1);
  EXPECT_EQ(state["SaveManager"].value("timesOpened", -1), 1);
  fs::remove_all(dir);
}

}  // namespace
