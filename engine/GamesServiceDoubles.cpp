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

FlakyGamesService::Mishap FlakyGamesService::Roll() {
  // Half the requests go through untouched; the other half share the five mishaps.
  int roll = random_.Range(0, 10);
  Mishap m = roll < 5 ? Mishap::None : static_cast<Mishap>(roll - 4);
  ++counts_[static_cast<size_t>(m)];
  return m;
}

void FlakyGamesService::Forward(Topic topic, const std::string& id, Callback done,
                                const std::function<void(Callback)>& send) {
  Mishap m = Roll();
  if (m == Mishap::LostRequest) return;
  if (m == Mishap::Refused) {
    Answer(topic, id, false, std::move(done));
    return;
  }
  // Up to about four seconds late at sixty frames a second.
  int lateBy = m == Mishap::Late ? random_.Range(1, 240) : 0;
  send([this, m, topic, id, lateBy, done = std::move(done)](bool ok) {
    switch (m) {
      case Mishap::LostAnswer:
        return;
      case Mishap::Twice:
        Answer(topic, id, ok, done);
        Answer(topic, id, ok, done);
        return;
      case Mishap::Late:
        late_.push_back(Late{lateBy, topic, id, ok, done});
        return;
      default:
        Answer(topic, id, ok, done);
    }
  });
}

void FlakyGamesService::Authenticate(Callback done) {
  Forward(Topic::SignIn, "", std::move(done),
          [this](Callback answer) { server_.Authenticate(std::move(answer)); });
}

void FlakyGamesService::ReportProgress(const std::string& achievementId, double progress,
                                       Callback done) {
  TraceProgress(achievementId, progress);
  Forward(Topic::Achievement, achievementId, std::move(done),
          [this, achievementId, progress](Callback answer) {
            server_.ReportProgress(achievementId, progress, std::move(answer));
          });
}

void FlakyGamesService::ReportScore(long score, const std::string& leaderboardId, Callback done) {
  TraceScore(leaderboardId, score);
  Forward(Topic::Leaderboard, leaderboardId, std::move(done),
          [this, leaderboardId, score](Callback answer) {
            server_.ReportScore(score, leaderboardId, std::move(answer));
          });
}

void FlakyGamesService::BeforeAnswers() {
  server_.Pump();
  for (auto it = late_.begin(); it != late_.end();) {
    if (--it->pumpsLeft > 0) {
      ++it;
      continue;
    }
    Answer(it->topic, std::move(it->id), it->ok, std::move(it->done));
    it = late_.erase(it);
  }
}

}  // namespace kel
