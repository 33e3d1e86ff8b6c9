#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GamesService.h"
#include "engine/GamesServiceDoubles.h"
#include "engine/LocalGamesService.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Trace.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// A fresh data folder per test, and the log lines written while the test runs.
class GamesServiceFixture : public ::testing::Test {
 protected:
  GamesServiceFixture() {
    static int counter = 0;
    dir = fs::temp_directory_path() /
          ("kelvane-games-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    previousSink = SetLogSink([this](LogLevel, std::string_view m) { logLines.emplace_back(m); });
  }
  ~GamesServiceFixture() override {
    SetLogSink(std::move(previousSink));
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path dir;
  std::vector<std::string> logLines;
  LogSink previousSink;
};

// Counts the answers a callback gets and remembers the last.
struct Answers {
  int count = 0;
  bool last = false;
  GamesService::Callback Callback() {
    return [this](bool ok) {
      ++count;
      last = ok;
    };
  }
};

struct ServiceCase {
  const char* name;
  std::function<std::unique_ptr<GamesService>(const fs::path&)> make;
  bool answersOk;
};

using GamesServiceAnswers = GamesServiceFixture;

TEST_F(GamesServiceAnswers, EveryCallGetsOneAnswerAtTheNextPumpNeverDuringTheCall) {
  const ServiceCase cases[] = {
      {"local", [](const fs::path& d) { return std::make_unique<LocalGamesService>(d); }, true},
      {"confirming", [](const fs::path&) { return std::make_unique<ConfirmingGamesService>(); },
       true},
      {"rejecting", [](const fs::path&) { return std::make_unique<RejectingGamesService>(); },
       false},
  };
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / LocalGamesService::kFileName);
    std::unique_ptr<GamesService> service = c.make(dir);
    Answers signIn, progress, score;
    service->Authenticate(signIn.Callback());
    service->ReportProgress("ach_5", 100.0, progress.Callback());
    service->ReportScore(42, "board", score.Callback());
    EXPECT_EQ(signIn.count + progress.count + score.count, 0);

    service->Pump();
    EXPECT_EQ(signIn.count, 1);
    EXPECT_EQ(progress.count, 1);
    EXPECT_EQ(score.count, 1);
    EXPECT_EQ(signIn.last, c.answersOk);
    EXPECT_EQ(progress.last, c.answersOk);
    EXPECT_EQ(score.last, c.answersOk);
    EXPECT_EQ(service->isAuthenticated(), c.answersOk);

    service->Pump();
    EXPECT_EQ(signIn.count + progress.count + score.count, 3);
  }
}

TEST_F(GamesServiceAnswers, AnswersComeInOrderAndAReportFromACallbackWaitsForTheNextPump) {
  ConfirmingGamesService service;
  std::vector<std::string> order;
  service.ReportProgress("first", 100.0, [&](bool) {
    order.push_back("first");
    // The game reports again from inside answers; that must not be answered in the same pass.
    service.ReportProgress("again", 100.0, [&](bool) { order.push_back("again"); });
  });
  service.ReportScore(3, "board", [&](bool) { order.push_back("score"); });
  service.Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "score"}));
  EXPECT_EQ(service.pendingAnswers(), 1u);
  service.Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "score", "again"}));
}

TEST_F(GamesServiceAnswers, AnswersArriveInTheNextFrameThroughTheFrameStartHook) {
  Scene scene;
  ConfirmingGamesService service;
  scene.AddFrameStartHook([&service] { service.Pump(); });
  Answers answer;
  service.ReportProgress("ach", 100.0, answer.Callback());
  EXPECT_EQ(answer.count, 0);
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(answer.count, 1);
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(answer.count, 1);
}

TEST_F(GamesServiceAnswers, SilentServiceNeverAnswersUntilReleased) {
  SilentGamesService service;
  Answers signIn, progress;
  service.Authenticate(signIn.Callback());
  service.ReportProgress("ach", 100.0, progress.Callback());
  for (int i = 0; i < 10; ++i) service.Pump();
  EXPECT_EQ(signIn.count + progress.count, 0);
  EXPECT_FALSE(service.isAuthenticated());
  EXPECT_EQ(service.heldAnswers(), 2u);

  // A late answer still comes through Pump, not from the release.
  service.ReleaseHeld(false);
  EXPECT_EQ(progress.count, 0);
  service.Pump();
  EXPECT_EQ(progress.count, 1);
  EXPECT_FALSE(progress.last);
  EXPECT_EQ(signIn.count, 1);
}

TEST_F(GamesServiceAnswers, DoublesRecordEveryCallInOrder) {
  RejectingGamesService service;
  service.SetAuthenticated(true);
  service.Authenticate(nullptr);
  service.ReportProgress("ach_15", 100.0, nullptr);
  service.ReportScore(15000, "board", nullptr);
  service.ShowLeaderboardUI();
  service.Pump();  // an empty callback is no fault

  using Kind = GamesServiceCall::Kind;
  const auto& calls = service.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, Kind::Authenticate);
  EXPECT_EQ(calls[1].kind, Kind::ReportProgress);
  EXPECT_EQ(calls[1].id, "ach_15");
  EXPECT_EQ(calls[1].value, 100.0);
  EXPECT_EQ(calls[2].kind, Kind::ReportScore);
  EXPECT_EQ(calls[2].id, "board");
  EXPECT_EQ(calls[2].value, 15000.0);
  EXPECT_EQ(calls[3].kind, Kind::ShowLeaderboardUI);
  EXPECT_EQ(service.IdsOf(Kind::ReportProgress), std::vector<std::string>{"ach_15"});
  EXPECT_FALSE(service.isAuthenticated()) << "a refused sign-in signs the player out";
}

TEST_F(GamesServiceAnswers, ReportsAndAnswersGoToTheTrace) {
  Trace trace;
  trace.KeepInMemory(true);
  LocalGamesService service(dir);
  service.SetTrace(&trace);
  service.ReportProgress("ach_25", 100.0, nullptr);
  service.ReportScore(31, "board", nullptr);
  service.ReportProgress("", 100.0, nullptr);

  auto achievements = trace.EventsOf("achievement");
  ASSERT_EQ(achievements.size(), 2u);
  EXPECT_EQ(achievements[0]["id"], "ach_25");
  EXPECT_EQ(achievements[0]["value"], 100.0);
  auto scores = trace.EventsOf("leaderboard");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0]["id"], "board");
  EXPECT_EQ(scores[0]["value"], 31);
  EXPECT_TRUE(trace.EventsOf("achievement_answer").empty()) << "answers are traced when delivered";

  service.Pump();
  auto answers = trace.EventsOf("achievement_answer");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0]["id"], "ach_25");
  EXPECT_EQ(answers[0]["ok"], true);
  EXPECT_EQ(answers[1]["ok"], false);
  auto scoreAnswers = trace.EventsOf("leaderboard_answer");
  ASSERT_EQ(scoreAnswers.size(), 1u);
  EXPECT_EQ(scoreAnswers[0]["ok"], true);
}

using LocalGames = GamesServiceFixture;

TEST_F(LocalGames, SignsInAtOnceAndAnswersAtTheNextPump) {
  LocalGamesService service(dir);
  EXPECT_FALSE(service.isAuthenticated());
  Answers signIn;
  service.Authenticate(signIn.Callback());
  EXPECT_TRUE(service.isAuthenticated());
  EXPECT_EQ(signIn.count, 0);
  service.Pump();
  EXPECT_EQ(signIn.count, 1);
  EXPECT_TRUE(signIn.last);
}

TEST_F(LocalGames, UnlockReportedTwiceIsOneUnlockAndProgressNeverFalls) {
  LocalGamesService service(dir);
  Answers a;
  service.ReportProgress("near", 40.0, a.Callback());
  service.ReportProgress("near", 20.0, a.Callback());
  EXPECT_EQ(service.progressOf("near"), 40.0);
  EXPECT_FALSE(service.isUnlocked("near"));
  service.ReportProgress("ach_5", 100.0, a.Callback());
  service.ReportProgress("ach_15", 100.0, a.Callback());
  service.ReportProgress("ach_5", 100.0, a.Callback());
  service.ReportProgress("ach_5", 50.0, a.Callback());
  service.Pump();
  EXPECT_EQ(a.count, 6);
  EXPECT_TRUE(a.last);
  EXPECT_EQ(service.unlockedAchievements(), (std::vector<std::string>{"ach_5", "ach_15"}));
  EXPECT_EQ(service.progressOf("ach_5"), 100.0);
}

TEST_F(LocalGames, BestScoreNeverLowers) {
  LocalGamesService service(dir);
  Answers a;
  for (long score : {50L, 30L, 80L, 70L}) service.ReportScore(score, "board", a.Callback());
  service.ReportScore(5, "other", a.Callback());
  service.Pump();
  EXPECT_EQ(a.count, 5);
  EXPECT_TRUE(a.last);
  EXPECT_EQ(service.bestScore("board"), 80);
  ASSERT_EQ(service.bestScores().size(), 2u);
  EXPECT_EQ(service.bestScores()[0].leaderboardId, "board");
  EXPECT_EQ(service.bestScores()[0].score, 80);
  EXPECT_EQ(service.bestScore("missing"), std::nullopt);
}

TEST_F(LocalGames, KeepsAchievementsAndScoresAcrossRuns) {
  {
    LocalGamesService first(dir);
    first.ReportProgress("ach_35", 100.0, nullptr);
    first.ReportProgress("ach_5", 100.0, nullptr);
    first.ReportProgress("near", 12.5, nullptr);
    first.ReportScore(1234567890123L, "board", nullptr);
    first.Pump();
  }
  LocalGamesService second(dir);
  EXPECT_EQ(second.unlockedAchievements(), (std::vector<std::string>{"ach_35", "ach_5"}));
  EXPECT_EQ(second.progressOf("near"), 12.5);
  EXPECT_EQ(second.bestScore("board"), 1234567890123L);
  EXPECT_TRUE(logLines.empty());
  // Nothing is left behind but the file itself.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(LocalGames, DamagedFileIsKeptBesideAndTheServiceStartsEmpty) {
  const char* damaged[] = {
      "",
      "{not json",
      "[1, 2]",
      R"({"progress": {}})",
      R"({"version": 2, "progress": {}})",
      R"({"version": "1"})",
      R"({"version": 1, "progress": {"a": "half"}})",
      R"({"version": 1, "unlocked": [3]})",
      R"({"version": 1, "unlocked": "ach_5"})",
      R"({"version": 1, "bestScores": {"board": 12.5}})",
      R"({"version": 1, "bestScores": {"board": 99999999999999999999}})",
  };
  const fs::path file = dir / LocalGamesService::kFileName;
  for (const char* bytes : damaged) {
    SCOPED_TRACE(bytes);
    fs::remove_all(dir);
    fs::create_directories(dir);
    logLines.clear();
    Write(file, bytes);

    LocalGamesService service(dir);
    EXPECT_TRUE(service.unlockedAchievements().empty());
    EXPECT_TRUE(service.bestScores().empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("damaged"), std::string::npos);
    fs::path kept = file;
    kept += ".damaged-1";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(Read(kept), bytes);

    // The next report mends the file, and the run after reads it without complaint.
    Answers a;
    service.ReportScore(7, "board", a.Callback());
    service.Pump();
    EXPECT_TRUE(a.last);
    logLines.clear();
    LocalGamesService again(dir);
    EXPECT_EQ(again.bestScore("board"), 7);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(Read(kept), bytes);
  }
}

TEST_F(LocalGames, UnwritableFolderAnswersFalseAndChangesNothing) {
  // A plain file where the folder should be: no one, not even root, can write inside it.
  Write(dir / "blocker", "x");
  const fs::path dataDir = dir / "blocker" / "data";
  LocalGamesService service(dataDir);
  Answers progress, score;
  service.ReportProgress("ach_5", 100.0, progress.Callback());
  service.ReportScore(10, "board", score.Callback());
  service.Pump();
  EXPECT_EQ(progress.count, 1);
  EXPECT_FALSE(progress.last);
  EXPECT_EQ(score.count, 1);
  EXPECT_FALSE(score.last);
  EXPECT_FALSE(service.isUnlocked("ach_5"));
  EXPECT_EQ(service.bestScore("board"), std::nullopt);
  EXPECT_EQ(logLines.size(), 1u) << "one line for a run of failures, not one per report: "
                                 << ::testing::PrintToString(logLines);

  // Once the folder can be written, the game's next report of the same thing goes through.
  fs::remove(dir / "blocker");
  service.ReportProgress("ach_5", 100.0, progress.Callback());
  service.Pump();
  EXPECT_TRUE(progress.last);
  EXPECT_TRUE(service.isUnlocked("ach_5"));
}

TEST_F(LocalGames, UnreadableFileIsNeverWrittenOver) {
  // A folder where the file should be reads as unreadable, whoever runs the test.
  fs::create_directories(dir / LocalGamesService::kFileName / "inside");
  LocalGamesService service(dir);
  ASSERT_EQ(logLines.size(), 1u);
  Answers a;
  service.ReportProgress("ach_5", 100.0, a.Callback());
  service.ReportScore(3, "board", a.Callback());
  service.Pump();
  EXPECT_EQ(a.count, 2);
  EXPECT_FALSE(a.last);
  EXPECT_EQ(logLines.size(), 1u) << ::testing::PrintToString(logLines);
  EXPECT_TRUE(fs::exists(dir / LocalGamesService::kFileName / "inside"));
}

TEST_F(LocalGames, BadReportsAreRefused) {
  LocalGamesService service(dir);
  Answers a;
  service.ReportProgress("", 100.0, a.Callback());
  service.Pump();
  EXPECT_FALSE(a.last);
  service.ReportProgress("ach", std::nan(""), a.Callback());
  service.Pump();
  EXPECT_FALSE(a.last);
  service.ReportScore(5, "", a.Callback());
  service.Pump();
  EXPECT_FALSE(a.last);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(logLines.size(), 3u);
  EXPECT_FALSE(fs::exists(service.filePath()));
}

TEST_F(LocalGames, LeaderboardRequestIsTakenOnceByThePanel) {
  LocalGamesService service(dir);
  EXPECT_FALSE(service.TakeLeaderboardRequest());
  service.ShowLeaderboardUI();
  service.ShowLeaderboardUI();
  EXPECT_EQ(service.leaderboardRequests(), 2);
  EXPECT_TRUE(service.TakeLeaderboardRequest());
  EXPECT_FALSE(service.TakeLeaderboardRequest());
  service.ShowLeaderboardUI();
  EXPECT_TRUE(service.TakeLeaderboardRequest());
}

}  // namespace
}  // namespace kel
