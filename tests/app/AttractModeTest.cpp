// The attract mode through the real program: a demo round 30 s into an idle main menu, ended by
// the first input of any kind, leaving the menu, the progress and the games service as they were.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/BotRun.h"

namespace {

using programrun::Events;
using programrun::Scratch;
namespace fs = std::filesystem;

struct Outcome {
  std::vector<nlohmann::json> trace;
  nlohmann::json state;
};

Outcome Idle(const Scratch& scratch, const std::string& name, const std::string& script,
             const std::string& extra, double seconds) {
  const std::string scriptPath = scratch / (name + ".script");
  std::ofstream(scriptPath) << script;
  const std::string trace = scratch / (name + ".jsonl"), state = scratch / (name + ".json");
  EXPECT_EQ(
      programrun::Run("--headless --seed 4 --seconds " + std::to_string(seconds) + " --data-dir " +
                      scratch / (name + "-data") + " --script " + scriptPath + " --trace " + trace +
                      " --dump-state " + state + " " + extra),
      0);
  Outcome out{programrun::Trace(trace), {}};
  std::ifstream in(state);
  out.state = nlohmann::json::parse(in, nullptr, false);
  // The walls' colour drifts on the looks generator whatever happens.
  out.state.erase("WallColors");
  out.state.erase("t");
  out.state.erase("frame");
  return out;
}

double TimeOf(const std::vector<nlohmann::json>& events, size_t i) {
  return events.at(i)["t"].get<double>();
}

}  // namespace

TEST(AttractMode, ADemoRoundStartsAfterThirtySecondsIdleOnTheMainMenu) {
  Scratch scratch("attract-start");
  const Outcome on = Idle(scratch, "on", "", "--attract", 40.0);
  const auto demos = Events(on.trace, "demo");
  ASSERT_EQ(demos.size(), 1u);
  EXPECT_EQ(demos[0]["state"], "start");
  // Counted from the moment the menu is up and still, after the splash.
  EXPECT_GE(TimeOf(demos, 0), 30.0);
  EXPECT_LE(TimeOf(demos, 0), 34.0);
  ASSERT_EQ(Events(on.trace, "round_start").size(), 1u);
  EXPECT_NEAR(TimeOf(Events(on.trace, "round_start"), 0), TimeOf(demos, 0), 0.05);

  // An input at 20 s puts the demo back by as much; no attract mode, no demo at all.
  const Outcome touched =
      Idle(scratch, "touched", "20 key down a\n20.1 key up a\n", "--attract", 55.0);
  ASSERT_EQ(Events(touched.trace, "demo").size(), 1u);
  EXPECT_GE(TimeOf(Events(touched.trace, "demo"), 0), 20.0 + 30.0);
  const Outcome off = Idle(scratch, "off", "", "--no-attract", 40.0);
  EXPECT_TRUE(Events(off.trace, "demo").empty());
  EXPECT_TRUE(Events(off.trace, "round_start").empty());
}

TEST(AttractMode, AnyInputEndsTheDemoAtOnceAndLeavesTheMenuAsItWas) {
  Scratch scratch("attract-stop");
  const Outcome untouched = Idle(scratch, "none", "", "--no-attract", 52.0);
  struct Case {
    const char* what;
    const char* line;
  };
  const Case cases[] = {
      {"mouse move", "50 mouse move 0.3 0.6\n"},
      {"key", "50 key down a\n50.2 key up a\n"},
      {"controller button", "50 pad down A Button\n50.2 pad up A Button\n"},
      {"stick", "50 axis Joystick Vertical -1\n50.2 axis Joystick Vertical 0\n"},
      {"click on PLAY", "50 click MainPlayButton\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Outcome run = Idle(scratch, "case" + std::to_string(++n), c.line, "--attract", 52.0);
    const auto demos = Events(run.trace, "demo");
    ASSERT_EQ(demos.size(), 2u) << c.what;
    EXPECT_EQ(demos[1]["state"], "stop") << c.what;
    EXPECT_NEAR(TimeOf(demos, 1), 50.0, 0.02) << c.what;
    // The input that ended the demo does nothing else: no button, no round.
    EXPECT_TRUE(Events(run.trace, "button").empty()) << c.what;
    // The game stands where it would have without the demo.
    EXPECT_EQ(nlohmann::json::diff(untouched.state, run.state), nlohmann::json::array()) << c.what;
  }
}

TEST(AttractMode, DemoRoundsLeaveProgressAndTheGamesServiceUntouched) {
  Scratch scratch("attract-save");
  // Progress to protect: a bot plays a couple of rounds first, with near misses, achievements and
  // a best score.
  const std::string base = scratch / "base";
  ASSERT_EQ(
      programrun::Run("--headless --bot --bot-skill 0.6 --seed 2 --seconds 150 --data-dir " + base),
      0);
  ASSERT_TRUE(fs::exists(fs::path(base) / "dat01.kelvane"));
  for (const char* run : {"with", "without"}) {
    fs::copy(base, scratch / run, fs::copy_options::recursive);
  }
  const std::string trace = scratch / "with.jsonl";
  ASSERT_EQ(programrun::Run("--headless --attract --seed 9 --seconds 200 --data-dir " +
                            scratch / "with" + " --trace " + trace),
            0);
  ASSERT_EQ(programrun::Run("--headless --no-attract --seed 9 --seconds 200 --data-dir " +
                            scratch / "without"),
            0);
  const auto all = programrun::Trace(trace);
  // Several demo rounds ran, scored, and ended, some on the planet's loss.
  ASSERT_GE(Events(all, "round_start").size(), 2u);
  EXPECT_TRUE(Events(all, "round_end").empty());
  EXPECT_TRUE(Events(all, "achievement").empty());
  EXPECT_TRUE(Events(all, "leaderboard").empty());
  for (const fs::directory_entry& file : fs::directory_iterator(scratch / "with")) {
    const fs::path other = fs::path(scratch / "without") / file.path().filename();
    ASSERT_TRUE(fs::exists(other)) << file.path();
    EXPECT_EQ(programrun::Bytes(file.path()), programrun::Bytes(other)) << file.path();
  }
}
