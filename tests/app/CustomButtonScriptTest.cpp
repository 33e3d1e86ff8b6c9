// The custom button kept across restarts: the real program binds it in one run, finds it again in
// the next and goes back to the default controls, and a third run starts with that.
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

class CustomButtonRuns : public ::testing::Test {
 protected:
  CustomButtonRuns()
      : dir(fs::temp_directory_path() / ("kelvane-custom-button-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CustomButtonRuns() override { fs::remove_all(dir); }

  // One run of the program on the shared data folder; its saved settings at the end.
  nlohmann::json Run(const std::string& script, double seconds = 30.0) {
    const fs::path state = dir / "state.json";
    fs::remove(state);
    std::string command = std::string(KELVANE_BINARY) + " --headless --data-dir " +
                          (dir / "data").string() + " --seconds " + std::to_string(seconds) +
                          " --dump-state " + state.string();
    if (!script.empty()) {
      command += " --script " + std::string(KELVANE_SOURCE_DIR) + "/tests/scripts/" + script;
    }
    command += " >" + (dir / "out.txt").string() + " 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << script;
    std::ifstream in(state);
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return nlohmann::json::object();
    return dump["SaveManager"];
  }

  nlohmann::json Preferences() {
    std::ifstream in(dir / "data" / "prefs.json");
    nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
    return prefs.is_discarded() ? nlohmann::json::object() : prefs;
  }

  fs::path dir;
};

TEST_F(CustomButtonRuns, BindingAndResetOutliveARestart) {
  nlohmann::json first = Run("bind-custom-button.script");
  EXPECT_EQ(first.value("customButton01", ""), "Tab");
  EXPECT_EQ(first.value("customControls", -1), 1);
  EXPECT_EQ(Preferences().value("customButton01", ""), "Tab");
  EXPECT_EQ(Preferences().value("customControls", -1), 1);

  nlohmann::json second = Run("reset-custom-button.script");
  EXPECT_EQ(second.value("customControls", -1), 0);
  EXPECT_EQ(second.value("customButton01", ""), "Tab") << "the default keeps the binding";

  nlohmann::json third = Run("", 1.0);
  EXPECT_EQ(third.value("customControls", -1), 0);
  EXPECT_EQ(third.value("customButton01", ""), "Tab");
  EXPECT_EQ(third.value("customButtonAxis01", "?"), "");
}

}  // namespace
