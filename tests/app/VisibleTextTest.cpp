// The state dump tells what is on screen: the text of every visible text object by its name, and
// nothing of the screens that are hidden.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class VisibleTextDump : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvane-visible-text-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program headless for `seconds` with `script` and returns the dump's visible texts.
  nlohmann::json Shown(const std::string& script, double seconds) {
    const fs::path scriptFile = dir_ / "run.script";
    std::ofstream(scriptFile) << script;
    const fs::path dump = dir_ / "state.json";
    const std::string command = std::string(KELVANE_BINARY) + " --headless --seconds " +
                                std::to_string(seconds) + " --data-dir " +
                                (dir_ / "data").string() + " --script " + scriptFile.string() +
                                " --dump-state " + dump.string() + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    std::ifstream in(dump);
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(state.contains("VisibleText"));
    return state.value("VisibleText", nlohmann::json::object());
  }

  fs::path dir_;
};

TEST_F(VisibleTextDump, ListsWhatEachScreenShowsByObjectName) {
  nlohmann::json menu = Shown("", 4.0);
  EXPECT_EQ(menu.value("MainPlayButtonText", ""), "PLAY") << menu.dump();
  // Buttons' labels share the name "Label": their button's name tells them apart.
  EXPECT_EQ(menu.value("Options/Label", ""), "OPTIONS") << menu.dump();
  EXPECT_EQ(menu.value("Exit/Label", ""), "EXIT") << menu.dump();
  EXPECT_FALSE(menu.contains("LanguageRow/Label")) << "the options are not up";
  EXPECT_FALSE(menu.contains("PlayerScoreText")) << "no round, and an empty score shows nothing";

  nlohmann::json options = Shown("4.0 click Options\n", 6.0);
  // The language's own name is a picture (each language's name drawn in its own script).
  EXPECT_EQ(options.value("LanguageRow/Label", ""), "LANGUAGE") << options.dump();
  EXPECT_EQ(options.value("BackOptions/Label", ""), "BACK") << options.dump();
  EXPECT_FALSE(options.contains("MainPlayButtonText")) << "the main menu has slid away";
}

}  // namespace
