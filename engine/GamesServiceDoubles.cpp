#include "engine/GamesServiceDoubles.h"

#include <utility>

namespace kel {

void RecordingGamesService::Authenticate(Callback done) {
  calls_.push_back({GamesServiceCall::Kind::Authenticate, "", 0.0});
  Respond(Topic::SignIn, "", std::move(done));
}

void RecordingGamesService::ReportProgress(const std::string& achievementId, double progress,
                                           Callback done) {
  calls_.push_back({GamesServiceCall::Kind::ReportProgress, achievementId, progress});
  TraceProgress(achievementId, progress);
  Respond(Topic::Achievement, achievementId, std::move(done));
}

void RecordingGamesService::ReportScore(long score, const std::string& leaderboardId,
                                        Callback done) {
  calls_.push_back(
      {GamesServiceCall::Kind::ReportScore, leaderboardId, static_cast<double>(score)});
  TraceScore(leaderboardId, score);
  Respond(Topic::Leaderboard, leaderboardId, std::move(done));
}

void RecordingGamesService::ShowLeaderboardUI() {
  calls_.push_back({GamesServiceCall::Kind::ShowLeaderboardUI, "", 0.0});
}

std::vector<GamesServiceCall> RecordingGamesService::CallsOf(GamesServiceCall::Kind kind) const {
  std::vector<GamesServiceCall> found;
  for (const auto& call : calls_) {
    if (call.kind == kind) found.push_back(call);
  }
  return found;
}

std::vector<std::string> RecordingGamesService::IdsOf(GamesServiceCall::Kind kind) const {
  std::vector<std::string> ids;
  for (const auto& call : calls_) {
    if (call.kind == kind) ids.push_back(call.id);
  }
  return ids;
}

void ConfirmingGamesService::Respond(Topic topic, const std::string& id, Callback done) {
  if (topic == Topic::SignIn) SetAuthenticated(true);
  Answer(topic, id, true, std::move(done));
}

void RejectingGamesService::Respond(Topic topic, const std::string& id, Callback done) {
  if (topic == Topic::SignIn) SetAuthenticated(false);
  Answer(topic, id, false, std::move(done));
}

void SilentGamesService::Respond(Topic topic, const std::string& id, Callback done) {
  held_.push_back(Held{topic, id, std::move(done)});
}

void SilentGamesService::ReleaseHeld(bool ok) {
  for (Held& h : std::exchange(held_, {})) Answer(h.topic, std::move(h.id), ok, std::move(h.done));
}

}  // namespace kel
