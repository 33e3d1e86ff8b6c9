// Replays through the real program: a recorded run played back ends with the same trace and the
// same state, byte for byte, whether it ran at a fixed frame time or under a window's real clock;
// the best round is kept and can be watched; a replay file that is not whole is refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Replay.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct RunResult {
  int status = -1;
  std::string output;
};

RunResult RunKelvane(const std::string& arguments, const std::string& environment = "") {
  const std::string command =
      environment + " " + std::string(KELVANE_BINARY) + " " + arguments + " 2>&1";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<json> TraceOf(const fs::path& path) {
  std::vector<json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
  return events;
}

// The first round after the tutorial: play, two holds, and the planet sinks; then the end
// screen's leaderboard and its watch button.
constexpr const char* kRoundScript =
    "3.5 click MainPlayButton\n5.0 key down space\n5.6 key up space\n6.2 key down space\n"
    "6.5 key up space\n";
// A window on SDL's offscreen driver. In the sanitizer build the leak check stays off for these
// runs: the video driver's libraries keep a few allocations until exit, which is not the game's.
constexpr const char* kWindowed =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
constexpr const char* kWatchLines = "12.0 click LeaderBoards\n13.0 click WatchBestRound\n";

class Replays : public ::testing::Test {
 protected:
  // One first run, recorded at 1/60: the tutorial, a round that sets the first best, the exit.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("kelvane-replay-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    firstRun_ =
        RunKelvane("--headless --seed 3 --dt 0.016666666666666666 --data-dir " + Path("first") +
                   " --script " + KELVANE_SOURCE_DIR + "/tests/scripts/first-run.script" +
                   " --seconds 60 --trace " + Path("first.jsonl") + " --dump-state " +
                   Path("first.json") + " --record " + Path("first.kelvane-replay"));
    Write(dir_ / "round.script", kRoundScript);
    Write(dir_ / "watch.script", std::string(kRoundScript) + kWatchLines);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // A copy of the first run's data folder, as a second run finds it.
  static std::string DataAfterFirstRun(const std::string& name) {
    fs::copy(dir_ / "first", dir_ / name, fs::copy_options::recursive);
    return Path(name);
  }
  static void ExpectSameRun(const std::string& recorded, const std::string& replayed) {
    const std::string a = Bytes(dir_ / (recorded + ".jsonl")),
                      b = Bytes(dir_ / (replayed + ".jsonl"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the traces differ from byte "
                        << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    EXPECT_EQ(Bytes(dir_ / (recorded + ".json")), Bytes(dir_ / (replayed + ".json")));
  }

  static inline fs::path dir_;
  static inline RunResult firstRun_;
};

TEST_F(Replays, AFixedStepRunPlaysBackByteForByteInAnEmptyDataFolder) {
  ASSERT_EQ(firstRun_.status, 0) << firstRun_.output;
  const std::string replay = Bytes(dir_ / "first.kelvane-replay");
  // 54 s of play from start-up to quit, its first data folder empty.
  EXPECT_LT(replay.size(), 1024u);
  RunResult run =
      RunKelvane("--headless --seed 99 --dt 0.05 --data-dir " + Path("untouched") + " --replay " +
                 Path("first.kelvane-replay") + " --trace " + Path("first-replayed.jsonl") +
                 " --dump-state " + Path("first-replayed.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectSameRun("first", "first-replayed");
  // The replay played in a scratch folder: the one it was given was never made.
  EXPECT_FALSE(fs::exists(dir_ / "untouched"));
}

// A window under the offscreen driver runs on the real clock: no two runs see the same frame
// times. The run starts from the first run's progress (the tutorial done, a best of 2), which
// the replay must bring along, since it plays from an empty data folder.
TEST_F(Replays, AWindowedRunWhoseFrameTimesVariedPlaysBackByteForByte) {
  ASSERT_EQ(firstRun_.status, 0) << firstRun_.output;
  const std::string data = DataAfterFirstRun("windowed");
  RunResult recorded =
      RunKelvane("--seed 5 --data-dir " + data + " --script " + Path("round.script") +
                     " --seconds 10 --trace " + Path("windowed.jsonl") + " --dump-state " +
                     Path("windowed.json") + " --record " + Path("windowed.kelvane-replay"),
                 kWindowed);
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  kel::ReplayRead read = kel::DecodeReplay(Bytes(dir_ / "windowed.kelvane-replay"));
  ASSERT_TRUE(read.replay) << read.error;
  EXPECT_GT(read.replay->times.size(), read.replay->frameCount / 2)
      << "the frame times did not vary: this run does not test the real clock";
  const std::vector<json> trace = TraceOf(dir_ / "windowed.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().value("frame", -1), static_cast<int>(read.replay->frameCount) - 1);

  for (const char* how : {"--headless", ""}) {
    SCOPED_TRACE(*how ? "replayed headless" : "replayed in a window");
    fs::remove(dir_ / "windowed-replayed.jsonl");
    RunResult run = RunKelvane(std::string(how) + " --replay " + Path("windowed.kelvane-replay") +
                                   " --data-dir " + Path("empty") + " --trace " +
                                   Path("windowed-replayed.jsonl") + " --dump-state " +
                                   Path("windowed-replayed.json"),
                               kWindowed);
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectSameRun("windowed", "windowed-replayed");
  }
}

TEST_F(Replays, TheBestRoundIsKeptOnlyWhenBeatenAndPlaysAloneFromTheDataFolder) {
  ASSERT_EQ(firstRun_.status, 0) << firstRun_.output;
  const fs::path best = dir_ / "first" / kel::Replay::kBestRoundFile;
  kel::ReplayRead read = kel::DecodeReplay(Bytes(best));
  ASSERT_TRUE(read.replay) << read.error;
  const std::vector<json> trace = TraceOf(dir_ / "first.jsonl");
  int roundStart = -1, roundEnd = -1;
  for (const json& e : trace) {
    if (e["event"] == "round_start") roundStart = e["frame"];
    if (e["event"] == "round_end") roundEnd = e["frame"];
  }
  EXPECT_EQ(static_cast<int>(read.replay->watchFrom), roundStart);
  // The run up to two seconds of the end screen after the round.
  EXPECT_EQ(static_cast<int>(read.replay->frameCount), roundEnd + 1 + 120);

  // A round that does not beat the best leaves the kept one as it was.
  const std::string data = DataAfterFirstRun("no-new-best");
  const std::string before = Bytes(best);
  ASSERT_EQ(RunKelvane("--headless --seed 5 --data-dir " + data + " --script " +
                       Path("round.script") + " --seconds 12")
                .status,
            0);
  EXPECT_EQ(Bytes(fs::path(data) / kel::Replay::kBestRoundFile), before);

  // Watched from the data folder: the recorded run's trace up to where the best round ends, and
  // the folder's progress untouched.
  const std::string progress = Bytes(dir_ / "first" / "dat01.kelvane");
  RunResult run = RunKelvane("--headless --replay-best --data-dir " + Path("first") + " --trace " +
                             Path("best.jsonl"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<json> watched = TraceOf(dir_ / "best.jsonl");
  ASSERT_FALSE(watched.empty());
  EXPECT_EQ(watched.back()["event"], "quit");
  watched.pop_back();
  std::vector<json> expected;
  for (const json& e : trace) {
    if (e["frame"] < static_cast<int>(read.replay->frameCount) && e["event"] != "quit") {
      expected.push_back(e);
    }
  }
  EXPECT_EQ(watched, expected);
  EXPECT_EQ(Bytes(dir_ / "first" / "dat01.kelvane"), progress);
}

TEST_F(Replays, TheLeaderboardsWatchButtonShowsTheBestRoundAndItsRunStillReplays) {
  ASSERT_EQ(firstRun_.status, 0) << firstRun_.output;
  const std::string data = DataAfterFirstRun("watch");
  RunResult run = RunKelvane("--headless --verbose --seed 5 --data-dir " + data + " --script " +
                             Path("watch.script") + " --seconds 14 --trace " + Path("watch.jsonl") +
                             " --dump-state " + Path("watch.json") + " --record " +
                             Path("watch.kelvane-replay"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("watched the best round"), std::string::npos) << run.output;
  int asked = 0;
  for (const json& e : TraceOf(dir_ / "watch.jsonl")) asked += e["event"] == "watch_best_round";
  EXPECT_EQ(asked, 1);
  // The button's press is part of the run; its replay shows the same without showing the round.
  RunResult replayed =
      RunKelvane("--headless --verbose --replay " + Path("watch.kelvane-replay") + " --trace " +
                 Path("watch-replayed.jsonl") + " --dump-state " + Path("watch-replayed.json"));
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_EQ(replayed.output.find("watched the best round"), std::string::npos);
  ExpectSameRun("watch", "watch-replayed");
}

TEST_F(Replays, AReplayThatIsNotWholeIsRefusedWithExitTwoBeforeAnythingRuns) {
  ASSERT_EQ(firstRun_.status, 0) << firstRun_.output;
  const std::string good = Bytes(dir_ / "first.kelvane-replay");
  auto refused = [&](const std::string& bytes, const std::string& what) {
    Write(dir_ / "bad.kelvane-replay", bytes);
    fs::remove(dir_ / "bad.jsonl");
    RunResult run = RunKelvane("--headless --replay " + Path("bad.kelvane-replay") + " --trace " +
                               Path("bad.jsonl"));
    EXPECT_EQ(run.status, 2) << what << ": " << run.output;
    EXPECT_NE(run.output.find("kelvane: replay refused: "), std::string::npos) << what;
    EXPECT_FALSE(fs::exists(dir_ / "bad.jsonl")) << what;
  };
  for (size_t cut = 0; cut < good.size(); ++cut) refused(good.substr(0, cut), "cut");
  for (size_t at = 0; at < good.size(); at += 5) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
    refused(flipped, "flipped byte " + std::to_string(at));
  }
  refused(Bytes(dir_ / "first" / "dat01.kelvane"), "a save file");
  RunResult missing = RunKelvane("--headless --replay " + Path("none.kelvane-replay"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("no such replay"), std::string::npos) << missing.output;
  RunResult noBest = RunKelvane("--headless --replay-best --data-dir " + Path("no-best"));
  EXPECT_EQ(noBest.status, 2) << noBest.output;
}

}  // namespace
