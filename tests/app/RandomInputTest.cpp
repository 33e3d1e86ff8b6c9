// Random input over every screen, fed to the real program headless as a script: clicks anywhere,
// drags, keys, controller buttons and sticks, idle spells and the window's close button. Each run
// must end on its own within its bound, with no crash and no sanitizer report, with the touch lock
// healed within 2 s of the last press, and with progress that loads in the next run and never
// goes backwards. A few seeds run with the suite; `make soak-input` runs many more for longer
// (KELVANE_SOAK_INPUT_SEEDS, KELVANE_SOAK_INPUT_SECONDS).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The splash holds the lock for its first 3.25 s, before anyone can press anything.
constexpr double kSplashSeconds = 3.3;
// The lock heals 2 s after it was taken; a frame of slack for when the trace sees it.
constexpr double kLockAllowance = 2.0 + 0.05;

struct Generated {
  std::string script;
  std::vector<double> presses;  // every moment something went down
};

// A seeded player who knows nothing of the game: it mashes, drags, holds, waits and sometimes
// closes the window.
class RandomPlayer {
 public:
  explicit RandomPlayer(uint64_t seed) : rng_(seed) {}

  Generated Play(double seconds) {
    Generated out;
    double t = 0.2;
    while (t < seconds - 0.5) {
      double roll = Uniform(0.0, 1.0);
      if (roll < 0.22) {
        Click(t, out);
      } else if (roll < 0.32) {
        Drag(t, out);
      } else if (roll < 0.62) {
        Key(t, out);
      } else if (roll < 0.80) {
        Pad(t, out);
      } else if (roll < 0.92) {
        Stick(t, out);
      } else {
        // An idle spell: whatever locked the menus must let go by itself.
        t += Uniform(2.5, 6.0);
      }
      t += std::exponential_distribution<double>(4.0)(rng_);
    }
    // Most runs end with the window's close button; the rest run into their time bound.
    if (Uniform(0.0, 1.0) < 0.7) Line(std::max(t, seconds - 0.5), "quit");
    out.script = lines_.str();
    return out;
  }

 private:
  double Uniform(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(rng_);
  }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
  }
  void Line(double t, const std::string& what) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f ", t);
    lines_ << time << what << '\n';
  }
  std::string Point() {
    char at[48];
    std::snprintf(at, sizeof at, "%.3f %.3f", Uniform(0.0, 1.0), Uniform(0.0, 1.0));
    return at;
  }

  void Click(double& t, Generated& out) {
    out.presses.push_back(t);
    Line(t, "mouse down " + Point());
    t += Uniform(0.02, 0.4);
    Line(t, "mouse up");
  }
  void Drag(double& t, Generated& out) {
    out.presses.push_back(t);
    Line(t, "mouse down " + Point());
    for (int i = std::uniform_int_distribution<int>(2, 8)(rng_); i > 0; --i) {
      t += Uniform(0.02, 0.2);
      Line(t, "mouse move " + Point());
    }
    t += Uniform(0.02, 0.3);
    Line(t, "mouse up");
  }
  void Key(double& t, Generated& out) {
    // Confirming is rarer than moving: up and two confirms from the main menu quit the game.
    static const std::vector<std::string> keys{
        "space", "space", "space", "space", "return", "down",  "down",  "left", "right",
        "up",    "0",     "1",     "2",     "3",      "4",     "5",     "6",    "7",
        "8",     "9",     "f11",   "b",     "a",      "enter", "escape"};
    const std::string& key = Pick(keys);
    out.presses.push_back(t);
    Line(t, "key down " + key);
    // Space steers: hold it for a while.
    t += key == "space" ? Uniform(0.05, 2.5) : Uniform(0.03, 0.3);
    Line(t, "key up " + key);
  }
  void Pad(double& t, Generated& out) {
    static const std::vector<std::string> buttons{
        "A Button",     "B Button",     "X Button",    "Y Button",   "Left Bumper",
        "Right Bumper", "Start Button", "Back Button", "Left Stick", "Right Stick"};
    const std::string& button = Pick(buttons);
    out.presses.push_back(t);
    Line(t, "pad down " + button);
    t += button == "A Button" ? Uniform(0.05, 2.0) : Uniform(0.03, 0.3);
    Line(t, "pad up " + button);
  }
  void Stick(double& t, Generated& out) {
    static const std::vector<std::string> axes{"Joystick Vertical", "Joystick Horizontal",
                                               "VerticalDpad", "HorizontalDpad"};
    const std::string& axis = Pick(axes);
    char value[16];
    std::snprintf(
        value, sizeof value, "%.2f",
        Uniform(0.0, 1.0) < 0.6 ? (Uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0) : Uniform(-1.0, 1.0));
    out.presses.push_back(t);
    Line(t, "axis " + axis + " " + value);
    t += Uniform(0.05, 0.5);
    Line(t, "axis " + axis + " 0");
  }

  std::mt19937_64 rng_;
  std::ostringstream lines_;
};

struct Run {
  int status = -1;
  bool signalled = false;
  std::string output;
};

Run RunProgram(const std::string& arguments, double boundSeconds) {
  // A hang is killed at the bound and shows as a signal.
  char bound[32];
  std::snprintf(bound, sizeof bound, "%.0f", boundSeconds);
  std::string command =
      std::string("timeout -s KILL ") + bound + " " + KELVANE_BINARY + " " + arguments + " 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int raw = pclose(pipe);
  run.signalled = !WIFEXITED(raw) || WEXITSTATUS(raw) == 137 || WEXITSTATUS(raw) == 124;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::vector<nlohmann::json> ReadTrace(const fs::path& path) {
  std::vector<nlohmann::json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_discarded()) events.push_back(std::move(event));
  }
  return events;
}

// The longest the touch lock stayed on past the last press before it (or past the splash), and
// when that was.
struct LockSpell {
  double longest = 0.0;
  double at = 0.0;
};

LockSpell LongestLockAfterPress(const std::vector<nlohmann::json>& trace,
                                const std::vector<double>& presses, double end) {
  LockSpell worst;
  auto lastPressBefore = [&presses](double t) {
    double last = kSplashSeconds;
    for (double p : presses) {
      if (p < t) last = std::max(last, p);
    }
    return last;
  };
  auto consider = [&](double from, double to) {
    // Within a spell the gap peaks at its end or just before a press inside it.
    std::vector<double> moments{to};
    for (double p : presses) {
      if (p > from && p <= to) moments.push_back(p);
    }
    for (double m : moments) {
      double gap = m - std::max(from, lastPressBefore(m));
      if (gap > worst.longest) worst = LockSpell{gap, m};
    }
  };
  // The leaderboard panel is a screen of its own that holds the lock while it is up, and it
  // closes on its own keys: its spells are not stuck locks.
  double onSince = -1.0, panelAsked = -1.0;
  bool panel = false;
  for (const auto& event : trace) {
    const std::string kind = event.value("event", "");
    double t = event.value("t", 0.0);
    if (kind == "leaderboard_ui") {
      panelAsked = t;
      if (onSince >= 0.0) panel = true;
    }
    if (kind != "touch_lock") continue;
    bool on = event.value("on", false);
    if (on && onSince < 0.0) {
      onSince = t;
      panel = panelAsked >= 0.0 && t - panelAsked < 0.1;
    }
    if (!on && onSince >= 0.0) {
      if (!panel) consider(onSince, t);
      onSince = -1.0;
    }
  }
  if (onSince >= 0.0 && !panel) consider(onSince, end);
  return worst;
}

// How a run ended: the window's close button, the game's own quit, or the run's time bound.
const char* Ending(const std::vector<nlohmann::json>& trace, double seconds, double end) {
  for (const auto& event : trace) {
    if (event.value("event", "") == "screen" && event.value("to", "") == "quit")
      return "quit by the game";
  }
  return end >= seconds - 0.1 ? "ran to its bound" : "window closed";
}

struct Progress {
  long gamesPlayed = 0;
  long totalPoints = 0;
  long bestScore = 0;
};

Progress ProgressOf(const nlohmann::json& dump) {
  const auto& save = dump["SaveManager"];
  return Progress{save.value("gamesPlayed", 0L), save.value("totalPoints", 0L),
                  save.value("bestScore", 0L)};
}

struct Chain {
  std::vector<uint64_t> seeds;
  double seconds = 0.0;  // game time of each run
};

// Runs the seeds one after another on one data folder, as one player coming back.
void RunChain(const Chain& chain, const fs::path& dir) {
  fs::path data = dir / "data";
  Progress before;
  double covered = 0.0;
  for (size_t i = 0; i < chain.seeds.size(); ++i) {
    const uint64_t seed = chain.seeds[i];
    // Every second run talks to a games service that drops, repeats, delays and refuses.
    const std::string games = i % 2 ? " --games-service flaky:" + std::to_string(seed) : "";
    SCOPED_TRACE("seed " + std::to_string(seed) + games);
    Generated input = RandomPlayer(seed).Play(chain.seconds);
    fs::path script = dir / ("seed-" + std::to_string(seed) + ".script");
    fs::path trace = dir / ("seed-" + std::to_string(seed) + ".trace.jsonl");
    fs::path dump = dir / ("seed-" + std::to_string(seed) + ".dump.json");
    {
      std::ofstream out(script);
      out << input.script;
    }
    // Far more than the run needs, even under the sanitizers; a run that reaches it has hung.
    double bound = 30.0 + chain.seconds;
    Run run = RunProgram("--headless --seconds " + std::to_string(chain.seconds) + " --seed " +
                             std::to_string(seed) + " --data-dir " + data.string() + " --script " +
                             script.string() + " --trace " + trace.string() + " --dump-state " +
                             dump.string(),
                         bound);
    ASSERT_FALSE(run.signalled) << "crashed or hung; input in " << script << "\n" << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("damaged"), std::string::npos) << run.output;

    std::ifstream in(dump);
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(state.is_object()) << "no state dump; input in " << script;
    double end = state.value("t", 0.0);
    covered += end;

    LockSpell lock = LongestLockAfterPress(ReadTrace(trace), input.presses, end);
    EXPECT_LE(lock.longest, kLockAllowance)
        << "the touch lock was still on at " << lock.at << " s, " << lock.longest
        << " s after the last press; input in " << script;

    Progress now = ProgressOf(state);
    std::printf("seed %llu%s: %.1f s, %ld rounds, %s\n", static_cast<unsigned long long>(seed),
                games.empty() ? "" : " (flaky games service)", end,
                now.gamesPlayed - before.gamesPlayed, Ending(ReadTrace(trace), chain.seconds, end));
    EXPECT_GE(now.gamesPlayed, before.gamesPlayed);
    EXPECT_GE(now.totalPoints, before.totalPoints);
    EXPECT_GE(now.bestScore, before.bestScore);
    before = now;
    if (::testing::Test::HasFailure()) {
      std::printf("kept the failing run's input: %s\n", script.string().c_str());
      return;
    }
  }
  std::printf("random input: %zu seeds, %.0f s of game time, %ld rounds played\n",
              chain.seeds.size(), covered, before.gamesPlayed);
}

class RandomInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kelvane-random-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A failing run's input stays for whoever looks; KELVANE_SOAK_INPUT_KEEP keeps every run's.
  void TearDown() override {
    if (!HasFailure() && !std::getenv("KELVANE_SOAK_INPUT_KEEP")) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(RandomInput, AFewSeedsLeaveTheGameWholeAndTheProgressGrowing) {
  RunChain(Chain{{11, 23, 37, 41}, 60.0}, dir_);
}

// Long and many: only when asked (make soak-input).
TEST_F(RandomInput, Soak) {
  const char* seeds = std::getenv("KELVANE_SOAK_INPUT_SEEDS");
  if (!seeds) GTEST_SKIP() << "set KELVANE_SOAK_INPUT_SEEDS (and KELVANE_SOAK_INPUT_SECONDS)";
  const char* seconds = std::getenv("KELVANE_SOAK_INPUT_SECONDS");
  Chain chain;
  chain.seconds = seconds ? std::max(5.0, std::atof(seconds)) : 300.0;
  const long count = std::max(1L, std::atol(seeds));
  for (long i = 0; i < count; ++i) chain.seeds.push_back(1000 + static_cast<uint64_t>(i) * 7919);
  RunChain(chain, dir_);
}

}  // namespace
