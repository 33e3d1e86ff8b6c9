// The local games service in front of a remote that misbehaves: each report's callback runs once,
// nothing confirmed or reported is lost across restarts, and nothing is counted twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/GamesServiceDoubles.h"
#include "engine/LocalGamesService.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

class FlakyFixture : public ::testing::Test {
 protected:
  FlakyFixture() {
    static int counter = 0;
    dir = fs::temp_directory_path() /
          ("kelvane-flaky-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    previousSink = SetLogSink([](LogLevel, std::string_view) {});
  }
  ~FlakyFixture() override {
    SetLogSink(std::move(previousSink));
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Frames at 60 a second on the test's own clock.
  void PumpFor(GamesService& service, double seconds) {
    for (double end = now + seconds; now < end; now += 1.0 / 60.0) service.Pump();
  }

  fs::path dir;
  double now = 0.0;
  LogSink previousSink;
};

// A remote that keeps every request's callback so the test can answer it when and as often as it
// likes.
class HandAnsweredService : public RecordingGamesService {
 public:
  std::size_t requests() const { return held_.size(); }
  // Answers request `i` (in call order) once more.
  void AnswerRequest(std::size_t i, bool ok) {
    Answer(held_.at(i).topic, held_.at(i).id, ok, held_.at(i).done);
  }

 protected:
  void Respond(Topic topic, const std::string& id, Callback done) override {
    if (topic == Topic::SignIn) SetAuthenticated(true);
    held_.push_back(Held{topic, id, std::move(done)});
  }

 private:
  struct Held {
    Topic topic;
    std::string id;
    Callback done;
  };
  std::vector<Held> held_;
};

struct Count {
  int calls = 0;
  bool last = false;
  GamesService::Callback Callback() {
    return [this](bool ok) {
      ++calls;
      last = ok;
    };
  }
};

using FlakyGames = FlakyFixture;

TEST_F(FlakyGames, ASecondAnswerIsIgnoredAndALateOneForAResentRequestToo) {
  HandAnsweredService remote;
  LocalGamesService local(dir);
  Trace trace;
  trace.KeepInMemory(true);
  local.SetTrace(&trace);
  local.SetRemote(&remote, [this] { return now; });

  Count first;
  local.ReportProgress("a", 100.0, first.Callback());
  ASSERT_EQ(remote.requests(), 1u);
  remote.AnswerRequest(0, true);
  remote.AnswerRequest(0, true);
  local.Pump();
  local.Pump();
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(first.last);
  EXPECT_TRUE(local.isUnlocked("a"));
  EXPECT_EQ(trace.EventsOf("achievement_answer").size(), 1u);

  // No answer in time: sent again; the first attempt's answer then comes, and is not the one.
  Count second;
  local.ReportProgress("b", 100.0, second.Callback());
  PumpFor(local, LocalGamesService::kAnswerTimeout + 0.1);
  ASSERT_EQ(remote.requests(), 3u);
  remote.AnswerRequest(1, false);
  local.Pump();
  EXPECT_EQ(second.calls, 0);
  remote.AnswerRequest(2, true);
  local.Pump();
  EXPECT_EQ(second.calls, 1);
  EXPECT_TRUE(second.last);
  EXPECT_TRUE(local.isUnlocked("b"));
}

TEST_F(FlakyGames, ReportsOfOneIdWhileOneIsOnItsWayShareItsAnswer) {
  HandAnsweredService remote;
  LocalGamesService local(dir);
  local.SetRemote(&remote, [this] { return now; });
  // The round reports a score achievement every frame until it hears back.
  std::vector<Count> counts(5);
  for (Count& c : counts) local.ReportProgress("score", 100.0, c.Callback());
  ASSERT_EQ(remote.requests(), 1u);
  remote.AnswerRequest(0, true);
  local.Pump();
  for (const Count& c : counts) EXPECT_EQ(c.calls, 1);
  // A better score while the first is on its way goes out at once; the older answer is stale.
  Count low, high;
  local.ReportScore(100, "board", low.Callback());
  local.ReportScore(250, "board", high.Callback());
  ASSERT_EQ(remote.requests(), 3u);
  remote.AnswerRequest(1, true);
  local.Pump();
  EXPECT_EQ(low.calls + high.calls, 0);
  remote.AnswerRequest(2, true);
  local.Pump();
  EXPECT_EQ(low.calls, 1);
  EXPECT_EQ(high.calls, 1);
  EXPECT_EQ(local.bestScore("board"), 250);
}

TEST_F(FlakyGames, AReportNeverAnsweredFailsOnceAndIsSentAgainAfterTheNextStart) {
  {
    SilentGamesService remote;
    LocalGamesService local(dir);
    local.SetRemote(&remote, [this] { return now; });
    Count report;
    local.ReportProgress("lost", 100.0, report.Callback());
    local.ReportScore(900, "board", nullptr);
    PumpFor(local, LocalGamesService::kAnswerTimeout * (LocalGamesService::kAttempts + 1));
    EXPECT_EQ(report.calls, 1);
    EXPECT_FALSE(report.last);
    EXPECT_EQ(remote.CallsOf(GamesServiceCall::Kind::ReportProgress).size(),
              static_cast<std::size_t>(LocalGamesService::kAttempts));
    EXPECT_FALSE(local.isUnlocked("lost"));
    EXPECT_EQ(local.pendingProgress().count("lost"), 1u);
    EXPECT_EQ(local.requestsInFlight(), 0u);
    PumpFor(local, 30.0);
    EXPECT_EQ(report.calls, 1);
  }
  // The next start: the sign-in sends what waited.
  ConfirmingGamesService remote;
  LocalGamesService local(dir);
  local.SetRemote(&remote, [this] { return now; });
  EXPECT_EQ(local.pendingProgress().count("lost"), 1u);
  local.Authenticate(nullptr);
  local.Pump();
  local.Pump();
  EXPECT_EQ(remote.IdsOf(GamesServiceCall::Kind::ReportProgress), std::vector<std::string>{"lost"});
  EXPECT_TRUE(local.isUnlocked("lost"));
  EXPECT_EQ(local.bestScore("board"), 900);
  EXPECT_TRUE(local.pendingProgress().empty());
  EXPECT_TRUE(local.pendingScores().empty());
  // Kept in the file: another start has nothing left to send.
  LocalGamesService again(dir);
  EXPECT_TRUE(again.isUnlocked("lost"));
  EXPECT_TRUE(again.pendingProgress().empty());
}

TEST_F(FlakyGames, WhatARemoteLeftPendingIsConfirmedByTheServiceOnItsOwn) {
  {
    SilentGamesService remote;
    LocalGamesService local(dir);
    local.SetRemote(&remote, [this] { return now; });
    local.ReportProgress("waiting", 100.0, nullptr);
  }
  LocalGamesService local(dir);
  EXPECT_FALSE(local.isUnlocked("waiting"));
  Count signIn;
  local.Authenticate(signIn.Callback());
  local.Pump();
  EXPECT_TRUE(signIn.last);
  EXPECT_TRUE(local.isUnlocked("waiting"));
  EXPECT_TRUE(local.pendingProgress().empty());
}

// A run of the game against a flaky remote: the same reports the game makes (score achievements
// every frame until confirmed, best scores growing), then a restart with another seed, until
// nothing is left pending. At every restart everything reported is confirmed or still pending; in
// the end the remote holds each achievement once and the best score.
TEST_F(FlakyGames, ManySeedsLoseNothingAndCountNothingTwice) {
  const std::vector<std::string> ids{"s5", "s15", "s25", "near", "planet3", "planet7"};
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::path folder = dir / std::to_string(seed);
    fs::create_directories(folder);
    std::set<std::string> reported;
    long bestReported = 0;
    int mishaps = 0;
    bool settled = false;
    for (int start = 0; start < 40 && !settled; ++start) {
      LocalGamesService server(folder, "remote.json");
      FlakyGamesService flaky(seed * 1000 + static_cast<uint64_t>(start), server);
      LocalGamesService local(folder);
      local.SetRemote(&flaky, [this] { return now; });
      std::vector<std::unique_ptr<Count>> counts;
      auto report = [&](auto send) {
        counts.push_back(std::make_unique<Count>());
        send(counts.back()->Callback());
      };
      report([&](GamesService::Callback cb) { local.Authenticate(std::move(cb)); });
      // The first runs play; the later ones only start up and sign in.
      if (start < 2) {
        for (int frame = 0; frame < 600; ++frame) {
          const std::string& id = ids[static_cast<std::size_t>((frame / 7 + start) % 6)];
          if (frame % 3 == 0 && !local.isUnlocked(id)) {
            report([&](GamesService::Callback cb) { local.ReportProgress(id, 100.0, cb); });
            reported.insert(id);
          }
          if (frame % 50 == 0 && local.isAuthenticated()) {
            long score = 10L * frame + 7L * start;
            report([&](GamesService::Callback cb) { local.ReportScore(score, "best", cb); });
            bestReported = std::max(bestReported, score);
          }
          PumpFor(local, 1.0 / 60.0);
        }
      }
      PumpFor(local, LocalGamesService::kAnswerTimeout * (LocalGamesService::kAttempts + 2));
      for (const auto& c : counts) ASSERT_EQ(c->calls, 1);
      for (int m = 1; m < FlakyGamesService::kMishaps; ++m)
        mishaps += flaky.mishaps(static_cast<FlakyGamesService::Mishap>(m));
      // Confirmed means the remote has it.
      for (const std::string& id : local.unlockedAchievements()) EXPECT_TRUE(server.isUnlocked(id));
      for (const std::string& id : reported) {
        EXPECT_TRUE(local.isUnlocked(id) || local.pendingProgress().count(id)) << id;
      }
      if (bestReported > 0) {
        long kept =
            std::max(local.bestScore("best").value_or(0),
                     local.pendingScores().count("best") ? local.pendingScores().at("best") : 0L);
        EXPECT_EQ(kept, bestReported);
      }
      settled = local.pendingProgress().empty() && local.pendingScores().empty();
    }
    EXPECT_TRUE(settled);
    EXPECT_GT(mishaps, 0);
    LocalGamesService server(folder, "remote.json");
    std::vector<std::string> unlocked = server.unlockedAchievements();
    std::set<std::string> once(unlocked.begin(), unlocked.end());
    EXPECT_EQ(once.size(), unlocked.size());
    EXPECT_EQ(once, reported);
    EXPECT_EQ(server.bestScore("best").value_or(0), bestReported);
  }
}

}  // namespace
}  // namespace kel
