#pragma once
// The games service of a desktop build: no account and no network. The player is signed in at
// once; achievements and best scores are kept in a small JSON file in the data folder and shown
// by the game's own leaderboard panel.
//
//   {"version": 1, "progress": {"<achievement>": 40.0, ...},
//    "unlocked": ["<achievement>", ...], "bestScores": {"<leaderboard>": 1234, ...}}
// "unlocked" is in unlock order.
#include <filesystem>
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
  void ShowLeaderboardUI() override { ++leaderboardRequests_; }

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

 private:
  struct State {
    std::map<std::string, double> progress;
    std::vector<std::string> unlocked;
    std::map<std::string, long> bestScores;
  };

  void Load();
  // Writes `next` and makes it the state; false (and the state unchanged) when it cannot.
  bool Commit(State next);

  std::filesystem::path path_;
  State state_;
  bool signedIn_ = false;
  bool saveFailing_ = false;
  bool readFailed_ = false;  // the file is there but unreadable: never write over it
  int leaderboardRequests_ = 0;
  int leaderboardRequestsTaken_ = 0;
};

}  // namespace kel
