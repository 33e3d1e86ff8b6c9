/*
 * Queues answers under a mutex and delivers them, in the order they were queued, through their
 * callbacks when Pump runs; with a trace set, progress, scores and answers are recorded too.
 */
#include "engine/GamesService.h"

#include <utility>

#include "engine/Trace.h"

namespace kel {

void GamesService::TraceProgress(const std::string& achievementId, double progress) const {
  if (trace_) trace_->Event("achievement", {{"id", achievementId}, {"value", progress}});
}

void GamesService::TraceScore(const std::string& leaderboardId, long score) const {
  if (trace_) trace_->Event("leaderboard", {{"id", leaderboardId}, {"value", score}});
}

void GamesService::TraceLeaderboardUI() const {
  if (trace_) trace_->Event("leaderboard_ui");
}

// Only queues: done runs in a later Pump, on the thread that calls it.
void GamesService::Answer(Topic topic, std::string id, bool ok, Callback done) {
  std::lock_guard lock(mutex_);
  pending_.push_back(Pending{topic, std::move(id), ok, std::move(done)});
}

std::size_t GamesService::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void GamesService::Pump() {
  BeforeAnswers();
  std::vector<Pending> due;
  {
    // Swapping under the lock and releasing it before the callbacks lets one call Answer again;
    // that new answer waits for the next Pump.
    std::lock_guard lock(mutex_);
    due.swap(pending_);
  }
  for (Pending& p : due) {
    if (trace_) {
      if (p.topic == Topic::SignIn) {
        trace_->Event("sign_in_answer", {{"ok", p.ok}});
      } else {
        trace_->Event(p.topic == Topic::Achievement ? "achievement_answer" : "leaderboard_answer",
                      {{"id", p.id}, {"ok", p.ok}});
      }
    }
    // Traced first, so events the callback records follow its answer.
    if (p.done) p.done(p.ok);
  }
}

}  // namespace kel
