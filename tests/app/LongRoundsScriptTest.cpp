// The long-rounds script played by the real program with the developer's keys: three rounds whose
// trace holds every enemy kind and every special thing a round can do, ended by the script's quit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The seed and frame time the script's holds were found with (tools/make-long-rounds.py writes
// the script); the run is exact only for them.
constexpr const char* kSeed = "3";
constexpr const char* kFrameTime = "0.016666666666666666";

class LongRoundsScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("kelvane-long-rounds-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string script =
        std::string(KELVANE_SOURCE_DIR) + "/tests/scripts/long-rounds.script";
    const std::string command = std::string(KELVANE_BINARY) + " --headless --debug-keys --seed " +
                                kSeed + " --dt " + kFrameTime + " --data-dir " +
                                (dir_ / "data").string() + " --script " + script +
                                " --seconds 400 --trace " + (dir_ / "trace.jsonl").string() + " >" +
                                (dir_ / "out.txt").string() + " 2>&1";
    const int raw = std::system(command.c_str());
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream trace(dir_ / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
      json event = json::parse(line, nullptr, false);
      if (!event.is_discarded() && event.value("event", "") != "sound") {
        events_.push_back(std::move(event));
      }
    }
    std::ifstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("click GoButton") != std::string::npos) ++replays_;
    }
    std::ifstream out(dir_ / "out.txt");
    output_.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static int Count(const std::function<bool(const json&)>& matches) {
    int n = 0;
    for (const json& e : events_) n += matches(e) ? 1 : 0;
    return n;
  }
  static std::function<bool(const json&)> Event(const std::string& name, const std::string& field,
                                                const std::string& value) {
    return [=](const json& e) {
      return e.value("event", "") == name && (field.empty() || e.value(field, "") == value);
    };
  }

  static inline fs::path dir_;
  static inline int status_ = -1;
  static inline int replays_ =
      0;  // the script's clicks on a go button: the tutorial's and PLAY AGAIN
  static inline std::vector<json> events_;
  static inline std::string output_;
};

TEST_F(LongRoundsScript, EndsByItsOwnQuitWithStatusZero) {
  EXPECT_EQ(status_, 0) << output_;
  ASSERT_FALSE(events_.empty()) << "no trace: " << output_;
  EXPECT_EQ(events_.back().value("event", ""), "quit");
  EXPECT_LT(events_.back().value("t", 1000.0), 395.0)
      << "the run ended by its time bound, not the script's quit";
  EXPECT_GE(replays_, 2) << "the script plays at least two rounds";
  EXPECT_EQ(Count(Event("round_end", "", "")), replays_) << "a go button did not start its round";
}

TEST_F(LongRoundsScript, EveryEnemyKindIsSpawned) {
  for (const char* kind : {"Enemy01", "Enemy02", "Enemy03", "Enemy04", "Enemy05", "Enemy06"}) {
    EXPECT_GT(Count(Event("spawn", "template", kind)), 0) << kind;
  }
  // The digit keys bring in the kinds the score has not reached, and their spawns say so.
  for (const char* kind : {"Enemy02", "Enemy03", "Enemy04", "Enemy05", "Enemy06"}) {
    EXPECT_GT(Count([&](const json& e) {
                return Event("spawn", "template", kind)(e) && e.value("source", "") == "debug";
              }),
              0)
        << kind << " by key";
  }
}

TEST_F(LongRoundsScript, EverySpecialEventHappens) {
  struct Case {
    const char* what;
    std::function<bool(const json&)> matches;
  };
  const std::vector<Case> cases{
      {"an eruption into a small black hole", Event("erupt", "", "")},
      {"a burst", Event("burst", "", "")},
      {"an orbit", Event("orbit", "", "")},
      {"a spin reversal", Event("spin_reversed", "", "")},
      {"a black-hole swell", Event("black_hole_swell", "", "")},
      {"a points power-up", Event("power", "outcome", "points")},
      {"a blast power-up", Event("power", "outcome", "blast")},
      {"the planet lost to a small black hole", Event("planet_lost", "to", "Enemy02Blackhole")},
  };
  std::map<std::string, int> seen;
  for (const json& e : events_) ++seen[e.value("event", "")];
  std::string counts;
  for (const auto& [name, n] : seen) counts += " " + name + "=" + std::to_string(n);
  for (const Case& c : cases) {
    EXPECT_GT(Count(c.matches), 0) << "no " << c.what << "; the trace has" << counts;
  }
}

}  // namespace
