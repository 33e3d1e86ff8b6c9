#include "engine/LocalGamesService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace kel {

namespace fs = std::filesystem;

namespace {

constexpr int kVersion = 1;
// A real file holds a few dozen entries; anything near this size is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

}  // namespace

LocalGamesService::LocalGamesService(std::filesystem::path dataDir, std::string fileName)
    : path_(std::move(dataDir) / fileName) {
  Load();
}

void LocalGamesService::Load() {
  FileContents file = ReadWholeFile(path_, kMaxFileBytes);
  if (file.status == FileContents::Status::Missing) return;

  std::string problem;
  State loaded;
  if (file.status == FileContents::Status::Failed) {
    std::error_code ec;
    fs::file_status status = fs::status(path_, ec);
    // Nothing there: a plain file stands where a folder of the path should be.
    if (ec || !fs::exists(status)) return;
    auto size = fs::is_regular_file(status) ? fs::file_size(path_, ec) : 0;
    if (ec || size <= kMaxFileBytes) {
      // Something is there that we cannot read; replacing it could throw away a player's unlocks.
      LogWarning("games service cannot read " + path_.string() + " (" + file.error +
                 "); achievements and scores are not saved in this run");
      readFailed_ = true;
      return;
    }
    problem = file.error;
  } else {
    nlohmann::json root = nlohmann::json::parse(file.bytes, nullptr, false);
    auto check = [&problem](bool good, const std::string& what) {
      if (!good && problem.empty()) problem = what;
      return good && problem.empty();
    };
    if (check(!root.is_discarded(), "not JSON") && check(root.is_object(), "not a JSON object") &&
        check(root.contains("version") && root["version"].is_number_integer() &&
                  root["version"].get<long>() == kVersion,
              "unknown version")) {
      const nlohmann::json& progress = root.value("progress", nlohmann::json::object());
      if (check(progress.is_object(), "\"progress\" is not an object")) {
        for (const auto& [id, value] : progress.items()) {
          if (!check(value.is_number(), "progress of \"" + id + "\" is not a number")) break;
          loaded.progress[id] = std::clamp(value.get<double>(), 0.0, 100.0);
        }
      }
      const nlohmann::json& unlocked = root.value("unlocked", nlohmann::json::array());
      if (check(unlocked.is_array(), "\"unlocked\" is not a list")) {
        for (const auto& id : unlocked) {
          if (!check(id.is_string() && !id.get<std::string>().empty(), "bad id in \"unlocked\"")) {
            break;
          }
          auto name = id.get<std::string>();
          if (std::find(loaded.unlocked.begin(), loaded.unlocked.end(), name) ==
              loaded.unlocked.end()) {
            loaded.unlocked.push_back(name);
          }
          loaded.progress[name] = 100.0;
        }
      }
      const nlohmann::json& scores = root.value("bestScores", nlohmann::json::object());
      if (check(scores.is_object(), "\"bestScores\" is not an object")) {
        for (const auto& [id, value] : scores.items()) {
          bool fits = value.is_number_integer() &&
                      !(value.is_number_unsigned() &&
                        value.get<unsigned long long>() >
                            static_cast<unsigned long long>(std::numeric_limits<long>::max()));
          if (!check(fits, "best score of \"" + id + "\" is not a whole number")) break;
          loaded.bestScores[id] = value.get<long>();
        }
      }
    }
  }

  if (problem.empty()) {
    state_ = std::move(loaded);
    return;
  }
  // The damaged bytes stay beside it for whoever wants to look; the next report replaces them.
  KeptCopy kept = KeepCopyAside(path_);
  LogWarning(
      "games service file " + path_.string() + " is damaged (" + problem + "); " +
      (kept.ok ? "kept as " + kept.copy.filename().string() : "no copy kept: " + kept.error) +
      "; starting with no achievements and scores");
}

bool LocalGamesService::Commit(State next) {
  if (readFailed_) return false;
  nlohmann::json root{{"version", kVersion},
                      {"progress", next.progress},
                      {"unlocked", next.unlocked},
                      {"bestScores", next.bestScores}};
  FileStatus written = ReplaceFileAtomically(path_, root.dump(2) + "\n");
  if (!written) {
    // One line per run of failures, not one per report: the game reports on every point.
    if (!saveFailing_) LogWarning("games service could not save: " + written.error);
    saveFailing_ = true;
    return false;
  }
  saveFailing_ = false;
  state_ = std::move(next);
  return true;
}

void LocalGamesService::Authenticate(Callback done) {
  signedIn_ = true;
  Answer(Topic::SignIn, "", true, std::move(done));
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double progress,
                                       Callback done) {
  TraceProgress(achievementId, progress);
  bool ok = false;
  if (achievementId.empty()) {
    LogWarning("achievement report without an id refused");
  } else if (!std::isfinite(progress)) {
    LogWarning("achievement \"" + achievementId + "\" reported with progress " +
               std::to_string(progress) + " refused");
  } else {
    State next = state_;
    double clamped = std::clamp(progress, 0.0, 100.0);
    bool changed = false;
    if (clamped > progressOf(achievementId)) {
      next.progress[achievementId] = clamped;
      changed = true;
    }
    if (clamped >= 100.0 && !isUnlocked(achievementId)) {
      next.unlocked.push_back(achievementId);
      changed = true;
    }
    ok = !changed || Commit(std::move(next));
  }
  Answer(Topic::Achievement, achievementId, ok, std::move(done));
}

void LocalGamesService::ReportScore(long score, const std::string& leaderboardId, Callback done) {
  TraceScore(leaderboardId, score);
  bool ok = false;
  if (leaderboardId.empty()) {
    LogWarning("leaderboard score without a leaderboard id refused");
  } else {
    std::optional<long> best = bestScore(leaderboardId);
    if (best && *best >= score) {
      ok = true;
    } else {
      State next = state_;
      next.bestScores[leaderboardId] = score;
      ok = Commit(std::move(next));
    }
  }
  Answer(Topic::Leaderboard, leaderboardId, ok, std::move(done));
}

std::vector<LocalGamesService::Score> LocalGamesService::bestScores() const {
  std::vector<Score> scores;
  for (const auto& [id, score] : state_.bestScores) scores.push_back(Score{id, score});
  return scores;
}

std::optional<long> LocalGamesService::bestScore(const std::string& leaderboardId) const {
  auto it = state_.bestScores.find(leaderboardId);
  if (it == state_.bestScores.end()) return std::nullopt;
  return it->second;
}

bool LocalGamesService::isUnlocked(const std::string& achievementId) const {
  return std::find(state_.unlocked.begin(), state_.unlocked.end(), achievementId) !=
         state_.unlocked.end();
}

double LocalGamesService::progressOf(const std::string& achievementId) const {
  auto it = state_.progress.find(achievementId);
  return it == state_.progress.end() ? 0.0 : it->second;
}

bool LocalGamesService::TakeLeaderboardRequest() {
  if (leaderboardRequestsTaken_ == leaderboardRequests_) return false;
  leaderboardRequestsTaken_ = leaderboardRequests_;
  return true;
}

}  // namespace kel
