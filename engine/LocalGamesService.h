#pragma once
// The games service of a desktop build: no account and no network. The player is signed in at
// once; achievements and best scores are kept in a small JSON file in the data folder and shown
// by the game's own leaderboard panel.
//
//   {"version": 1, "progress": {"<achievement>": 40.0, ...},
//    "unlocked": ["<achievement>", ...], "bestScores": {"<leaderboard>": 1234, ...},
//    "pending": {"progress": {...}, "bestScores": {...}}}
// "unlocked" is in unlock order.
//
// It may also stand in front of a remote service (SetRemote): then it is the layer the game
// talks to, and the remote may drop, repeat, delay or refuse its answers. Every report's callback
// still runs exactly once, on a later Pump: a second answer to the same request is ignored, and a
// request with no answer after kAnswerTimeout seconds is sent again, up to kAttempts times, and
// then answered false. What the remote confirmed is kept in the file as above; a report it has not
// confirmed waits under "pending" (saved with the rest) and is sent again after the next sign-in,
// in this run or the next, so an achievement earned during an outage is not lost. Reports are
// idempotent (best progress, best score), so sending one again never counts it twice.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/GamesService.h"

namespace kel {

class LocalGamesService : public GamesService {
 public:
  static constexpr const char* kFileName = "games.json";

  // Reads what an earlier run kept in dataDir/fileName. A damaged file is kept beside as
  // "<name>.damaged-N" and the service starts empty. A file that is there but cannot be read is
  // left alone: the service starts empty and answers every change with false.
  explicit LocalGamesService(std::filesystem::path dataDir, std::string fileName = kFileName);

  void Authenticate(Callback done) override;
  bool isAuthenticated() const override { return signedIn_; }
  // Progress never goes down and an unlocked achievement stays unlocked, once. The answer is
  // false when the id is empty, the progress is not a number, or the file cannot be written.
  void ReportProgress(const std::string& achievementId, double progress, Callback done) override;
  // Keeps the best score per leaderboard; a lower score is accepted and changes nothing.
  void ReportScore(long score, const std::string& leaderboardId, Callback done) override;
  // There is no system screen: the game shows its own panel when it sees the request.
  void ShowLeaderboardUI() override {
    TraceLeaderboardUI();
    ++leaderboardRequests_;
  }

  struct Score {
    std::string leaderboardId;
    long score = 0;
  };
  // Best scores, by leaderboard id.
  std::vector<Score> bestScores() const;
  std::optional<long> bestScore(const std::string& leaderboardId) const;
  // Unlocked achievements in the order they were unlocked.
  const std::vector<std::string>& unlockedAchievements() const { return state_.unlocked; }
  bool isUnlocked(const std::string& achievementId) const;
  double progressOf(const std::string& achievementId) const;

  // How often ShowLeaderboardUI was called. The panel polls TakeLeaderboardRequest: true once
  // for any number of requests since it last looked.
  int leaderboardRequests() const { return leaderboardRequests_; }
  bool TakeLeaderboardRequest();

  const std::filesystem::path& filePath() const { return path_; }

  static constexpr double kAnswerTimeout = 5.0;
  static constexpr int kAttempts = 3;
  // Sends reports on to `remote` and answers from what it says; `clock` gives seconds (the game's
  // unscaled time) for the timeouts. Null puts the service back on its own.
  void SetRemote(GamesService* remote, std::function<double()> clock);
  // Reports the remote has not confirmed yet, by achievement or leaderboard id.
  const std::map<std::string, double>& pendingProgress() const { return state_.pendingProgress; }
  const std::map<std::string, long>& pendingScores() const { return state_.pendingScores; }
  // Requests sent to the remote and not yet answered.
  std::size_t requestsInFlight() const { return inFlight_.size(); }

 protected:
  void BeforeAnswers() override;

 private:
  struct State {
    std::map<std::string, double> progress;
    std::vector<std::string> unlocked;
    std::map<std::string, long> bestScores;
    std::map<std::string, double> pendingProgress;
    std::map<std::string, long> pendingScores;
  };
  // One report on its way to the remote; later reports of the same id join it.
  struct Request {
    Topic topic = Topic::SignIn;
    std::string id;
    double value = 0.0;   // progress, or the score
    unsigned serial = 0;  // of the attempt whose answer counts
    int attempts = 0;
    double sentAt = 0.0;
    std::vector<Callback> waiting;
  };

  void Load();
  // Writes `next` and makes it the state; false (and the state unchanged) when it cannot.
  bool Commit(State next);
  // The state once `id` reached `progress` / `score` (false: nothing changes).
  bool WithProgress(State& next, const std::string& id, double progress) const;
  bool WithScore(State& next, const std::string& id, long score) const;
  void SendToRemote(Topic topic, const std::string& id, double value, Callback done);
  void Send(Request& request);
  void Settle(const std::string& key, unsigned serial, bool ok);
  void SendPending();
  double Now() const { return clock_ ? clock_() : 0.0; }

  std::filesystem::path path_;
  State state_;
  bool signedIn_ = false;
  bool saveFailing_ = false;
  bool readFailed_ = false;  // the file is there but unreadable: never write over it
  int leaderboardRequests_ = 0;
  int leaderboardRequestsTaken_ = 0;
  GamesService* remote_ = nullptr;
  std::function<double()> clock_;
  std::map<std::string, Request> inFlight_;  // by topic and id
  unsigned nextSerial_ = 1;
};

}  // namespace kel
