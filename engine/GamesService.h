#pragma once
// The online games service as the game sees it: sign-in, achievement progress, leaderboard scores
// and the leaderboard screen. Every answer arrives later, on the game thread, from Pump() (the
// program registers it as a frame-start hook), never inside the call that asked: the game sets
// its flags in the callbacks and must not see them change under its own feet.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kel {

class Trace;

class GamesService {
 public:
  using Callback = std::function<void(bool ok)>;

  virtual ~GamesService() = default;

  // Signs in the local player; the callback says whether that worked.
  virtual void Authenticate(Callback done) = 0;
  virtual bool isAuthenticated() const = 0;
  // Progress in percent; an achievement is unlocked at 100.
  virtual void ReportProgress(const std::string& achievementId, double progress, Callback done) = 0;
  virtual void ReportScore(long score, const std::string& leaderboardId, Callback done) = 0;
  virtual void ShowLeaderboardUI() = 0;

  // Delivers the answers that were due when it was called, in the order they were given. An
  // answer given while it runs (a callback that reports again) waits for the next Pump.
  void Pump();
  std::size_t pendingAnswers() const;

  // Reports go to the trace as "achievement" / "leaderboard" (id, value) when made, and
  // "sign_in_answer" / "achievement_answer" / "leaderboard_answer" (id, ok) when delivered.
  void SetTrace(Trace* trace) { trace_ = trace; }

 protected:
  enum class Topic { SignIn, Achievement, Leaderboard };

  void TraceProgress(const std::string& achievementId, double progress) const;
  void TraceScore(const std::string& leaderboardId, long score) const;
  // "leaderboard_ui": the player asked to see the leaderboard.
  void TraceLeaderboardUI() const;
  // Queues an answer for the next Pump. Safe from any thread, so a client with its own network
  // thread can answer from there.
  void Answer(Topic topic, std::string id, bool ok, Callback done);
  // Runs at the start of every Pump: a service that stands in front of another pumps that one
  // here, so what it answers in turn is delivered in the same Pump.
  virtual void BeforeAnswers() {}

 private:
  struct Pending {
    Topic topic;
    std::string id;
    bool ok;
    Callback done;
  };
  Trace* trace_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<Pending> pending_;
};

}  // namespace kel
