// The developer's keys exist only in a run started with --debug-keys: the real program, headless,
// pressing "e" (500 shop points) by script.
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

int RunProgram(const std::string& arguments, std::string* output) {
  std::string command = std::string(KELVANE_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  int raw = pclose(pipe);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class DebugKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kelvane-debugkeys-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream script(dir_ / "press-e.script");
    script << "# e twice, on the main menu\n1.0 key down e\n1.1 key up e\n1.5 key down e\n"
              "1.6 key up e\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The shop points at the end of a two-second run that pressed "e" twice.
  int PointsAfterPressingE(const std::string& extra) {
    fs::path data = dir_ / ("data" + extra);
    fs::path state = dir_ / ("state" + extra + ".json");
    std::string output;
    int status = RunProgram("--headless --seconds 2 --data-dir " + data.string() + " --script " +
                                (dir_ / "press-e.script").string() + " --dump-state " +
                                state.string() + " " + extra,
                            &output);
    EXPECT_EQ(status, 0) << output;
    std::ifstream in(state);
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_object() || !dump["SaveManager"]["totalPoints"].is_number()) {
      ADD_FAILURE() << "no state dump: " << output;
      return -1;
    }
    return dump["SaveManager"]["totalPoints"].get<int>();
  }

  fs::path dir_;
};

TEST_F(DebugKeys, AnOrdinaryRunIgnoresThem) {
  EXPECT_EQ(PointsAfterPressingE(""), 0);
}

TEST_F(DebugKeys, WithTheOptionEGrantsFiveHundredAPress) {
  EXPECT_EQ(PointsAfterPressingE("--debug-keys"), 1000);
}

}  // namespace
