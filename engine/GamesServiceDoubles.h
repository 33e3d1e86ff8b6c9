#pragma once
// Games services for tests: each records every call and answers (on the next Pump, like a real
// one) in one fixed way.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GamesService.h"
#include "engine/Random.h"

namespace kel {

struct GamesServiceCall {
  enum class Kind { Authenticate, ReportProgress, ReportScore, ShowLeaderboardUI };
  Kind kind = Kind::Authenticate;
  std::string id;      // achievement or leaderboard id
  double value = 0.0;  // progress or score
};

class RecordingGamesService : public GamesService {
 public:
  void Authenticate(Callback done) override;
  bool isAuthenticated() const override { return authenticated_; }
  void ReportProgress(const std::string& achievementId, double progress, Callback done) override;
  void ReportScore(long score, const std::string& leaderboardId, Callback done) override;
  void ShowLeaderboardUI() override;

  // Tests can sign the player in or out directly.
  void SetAuthenticated(bool signedIn) { authenticated_ = signedIn; }

  const std::vector<GamesServiceCall>& calls() const { return calls_; }
  std::vector<GamesServiceCall> CallsOf(GamesServiceCall::Kind kind) const;
  // The ids reported with that kind of call, in call order.
  std::vector<std::string> IdsOf(GamesServiceCall::Kind kind) const;
  void ClearCalls() { calls_.clear(); }

 protected:
  // What happens to an answer once the call is recorded.
  virtual void Respond(Topic topic, const std::string& id, Callback done) = 0;

 private:
  std::vector<GamesServiceCall> calls_;
  bool authenticated_ = false;
};

// Accepts everything: signs in, confirms every report.
class ConfirmingGamesService : public RecordingGamesService {
 protected:
  void Respond(Topic topic, const std::string& id, Callback done) override;
};

// Refuses everything: sign-in fails and every report is answered false. SetAuthenticated(true)
// gives a signed-in player whose reports are refused.
class RejectingGamesService : public RecordingGamesService {
 protected:
  void Respond(Topic topic, const std::string& id, Callback done) override;
};

// Never answers on its own, as a service that has lost its connection. The held callbacks can be
// released later with one answer for all.
class SilentGamesService : public RecordingGamesService {
 public:
  std::size_t heldAnswers() const { return held_.size(); }
  // Queues every held callback for the next Pump with `ok`.
  void ReleaseHeld(bool ok);

 protected:
  void Respond(Topic topic, const std::string& id, Callback done) override;

 private:
  struct Held {
    Topic topic;
    std::string id;
    Callback done;
  };
  std::vector<Held> held_;
};

// Stands in front of another service and spoils the way it answers, the same way for the same
// seed, as a bad network would: a request may never arrive (no answer), arrive and have its
// answer lost, be answered twice, be answered many frames late, or be refused without reaching
// the service. The service behind it is pumped from this one's Pump.
class FlakyGamesService : public GamesService {
 public:
  enum class Mishap { None, LostRequest, LostAnswer, Twice, Late, Refused };
  static constexpr int kMishaps = 6;

  FlakyGamesService(uint64_t seed, GamesService& server) : random_(seed), server_(server) {}

  void Authenticate(Callback done) override;
  bool isAuthenticated() const override { return server_.isAuthenticated(); }
  void ReportProgress(const std::string& achievementId, double progress, Callback done) override;
  void ReportScore(long score, const std::string& leaderboardId, Callback done) override;
  void ShowLeaderboardUI() override { server_.ShowLeaderboardUI(); }

  // How often each mishap has struck.
  int mishaps(Mishap m) const { return counts_[static_cast<size_t>(m)]; }
  // Answers being held back for later Pumps.
  std::size_t lateAnswers() const { return late_.size(); }

 protected:
  void BeforeAnswers() override;

 private:
  struct Late {
    int pumpsLeft;
    Topic topic;
    std::string id;
    bool ok;
    Callback done;
  };
  Mishap Roll();
  // Sends through `send` unless the mishap keeps the request back, and spoils the answer.
  void Forward(Topic topic, const std::string& id, Callback done,
               const std::function<void(Callback)>& send);

  Random random_;
  GamesService& server_;
  std::array<int, kMishaps> counts_{};
  std::vector<Late> late_;
};

}  // namespace kel
