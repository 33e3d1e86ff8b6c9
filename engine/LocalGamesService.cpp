/*
 * Keeps achievement progress, unlocks and best scores in memory and in a JSON file, alone or in
 * front of a remote service. A report is tried on a copy of the state: without a remote, Commit
 * writes the copy and then makes it current. With one, SendToRemote first records the report as
 * pending, Send passes it on, and Settle moves it to the confirmed values once the remote agrees.
 * BeforeAnswers drives the remote and handles requests that got no answer in time. Load runs once,
 * in the constructor, and decides whether the file may be written at all.
 */
#include "engine/LocalGamesService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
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

using Check = std::function<bool(bool, const std::string&)>;

// Stops at the first bad entry and may leave `into` half filled. That does no harm because a
// failed check makes Load drop everything it has read. `what` is a prefix for the messages, empty
// or "pending ".
void ReadProgress(const nlohmann::json& progress, const std::string& what,
                  std::map<std::string, double>& into, const Check& check) {
  if (!check(progress.is_object(), "\"" + what + "progress\" is not an object")) return;
  for (const auto& [id, value] : progress.items()) {
    if (!check(value.is_number() && !id.empty(),
               what + "progress of \"" + id + "\" is not a number"))
      return;
    // Values outside the range are pulled in rather than treated as damage: 140 is read as 100 and
    // -5 as 0.
    into[id] = std::clamp(value.get<double>(), 0.0, 100.0);
  }
}

void ReadScores(const nlohmann::json& scores, const std::string& what,
                std::map<std::string, long>& into, const Check& check) {
  if (!check(scores.is_object(), "\"" + what + "bestScores\" is not an object")) return;
  for (const auto& [id, value] : scores.items()) {
    // A positive JSON integer may be larger than a long can hold, so it is compared as unsigned
    // before get<long> converts it. A number written with a fraction, such as 12.0, is not an
    // integer here and counts as damage.
    bool fits = value.is_number_integer() && !id.empty() &&
                !(value.is_number_unsigned() &&
                  value.get<unsigned long long>() >
                      static_cast<unsigned long long>(std::numeric_limits<long>::max()));
    if (!check(fits, what + "best score of \"" + id + "\" is not a whole number")) return;
    into[id] = value.get<long>();
  }
}

// In-flight requests are keyed by what they are about: one sign-in, one per achievement and one
// per leaderboard.
std::string KeyOf(char topic, const std::string& id) {
  // The leading letter keeps topics apart when ids coincide: "first" becomes "afirst" as an
  // achievement and "lfirst" as a leaderboard.
  return std::string(1, topic) + id;
}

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
    // A regular file over the size limit goes on as damaged and is set aside further down.
    // Anything else that is present but unreadable, for example a folder with this name (size 0),
    // blocks saving for the run.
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
    // With exceptions turned off, a syntax error comes back as a discarded value, which the first
    // check below catches.
    nlohmann::json root = nlohmann::json::parse(file.bytes, nullptr, false);
    // Remembers only the first problem and returns false from then on, even for good values, so
    // one failure makes the later sections stop at their first check.
    auto check = [&problem](bool good, const std::string& what) {
      if (!good && problem.empty()) problem = what;
      return good && problem.empty();
    };
    // The order matters: `contains` is asked before root["version"], because operator[] on a
    // non-const object would insert a missing key.
    if (check(!root.is_discarded(), "not JSON") && check(root.is_object(), "not a JSON object") &&
        check(root.contains("version") && root["version"].is_number_integer() &&
                  root["version"].get<long>() == kVersion,
              "unknown version")) {
      ReadProgress(root.value("progress", nlohmann::json::object()), "", loaded.progress, check);
      const nlohmann::json& unlocked = root.value("unlocked", nlohmann::json::array());
      if (check(unlocked.is_array(), "\"unlocked\" is not a list")) {
        for (const auto& id : unlocked) {
          if (!check(id.is_string() && !id.get<std::string>().empty(), "bad id in \"unlocked\"")) {
            break;
          }
          auto name = id.get<std::string>();
          // An id listed twice is kept once, at its first place, so the unlock order survives.
          if (std::find(loaded.unlocked.begin(), loaded.unlocked.end(), name) ==
              loaded.unlocked.end()) {
            loaded.unlocked.push_back(name);
          }
          // The unlocked list outranks the progress map: an achievement stored with 40 but listed
          // as unlocked is loaded with 100.
          loaded.progress[name] = 100.0;
        }
      }
      ReadScores(root.value("bestScores", nlohmann::json::object()), "", loaded.bestScores, check);
      const nlohmann::json& pending = root.value("pending", nlohmann::json::object());
      if (check(pending.is_object(), "\"pending\" is not an object")) {
        ReadProgress(pending.value("progress", nlohmann::json::object()), "pending ",
                     loaded.pendingProgress, check);
        ReadScores(pending.value("bestScores", nlohmann::json::object()), "pending ",
                   loaded.pendingScores, check);
      }
    }
  }

  // The loaded state is taken whole or not at all; after a problem state_ keeps its empty start
  // value.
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
  // Load found a file it could not read, so nothing may replace it. Each commit in this run fails
  // here.
  if (readFailed_) return false;
  nlohmann::json root{{"version", kVersion},
                      {"progress", next.progress},
                      {"unlocked", next.unlocked},
                      {"bestScores", next.bestScores}};
  // The section is left out when nothing is pending; Load reads a missing one as empty.
  if (!next.pendingProgress.empty() || !next.pendingScores.empty()) {
    root["pending"] = {{"progress", next.pendingProgress}, {"bestScores", next.pendingScores}};
  }
  FileStatus written = ReplaceFileAtomically(path_, root.dump(2) + "\n");
  if (!written) {
    // One line per run of failures, not one per report: the game reports on every point.
    if (!saveFailing_) LogWarning("games service could not save: " + written.error);
    saveFailing_ = true;
    return false;
  }
  saveFailing_ = false;
  // Reached only after the file was replaced, so a failed write leaves the state in memory as it
  // was.
  state_ = std::move(next);
  return true;
}

void LocalGamesService::Authenticate(Callback done) {
  if (remote_) {
    SendToRemote(Topic::SignIn, "", 0.0, std::move(done));
    return;
  }
  signedIn_ = true;
  // Reports a remote never confirmed in an earlier run: on our own, we are the one to confirm.
  if (!state_.pendingProgress.empty() || !state_.pendingScores.empty()) {
    State next = state_;
    // Merging goes through the same best-value rules as a fresh report, so an old pending value
    // cannot lower a confirmed one. If the commit fails, the pending lists stay and the next
    // sign-in tries again.
    for (const auto& [id, progress] : state_.pendingProgress) WithProgress(next, id, progress);
    for (const auto& [id, score] : state_.pendingScores) WithScore(next, id, score);
    next.pendingProgress.clear();
    next.pendingScores.clear();
    Commit(std::move(next));
  }
  Answer(Topic::SignIn, "", true, std::move(done));
}

bool LocalGamesService::WithProgress(State& next, const std::string& id, double progress) const {
  bool changed = false;
  auto known = next.progress.find(id);
  // An unknown id counts as 0, so a first report of 0 changes nothing and is not stored.
  if (progress > (known == next.progress.end() ? 0.0 : known->second)) {
    next.progress[id] = progress;
    changed = true;
  }
  // Checked apart from the progress above, so an id that already stands at 100 but is missing from
  // the unlocked list is still added.
  if (progress >= 100.0 &&
      std::find(next.unlocked.begin(), next.unlocked.end(), id) == next.unlocked.end()) {
    next.unlocked.push_back(id);
    changed = true;
  }
  return changed;
}

bool LocalGamesService::WithScore(State& next, const std::string& id, long score) const {
  auto best = next.bestScores.find(id);
  if (best != next.bestScores.end() && best->second >= score) return false;
  next.bestScores[id] = score;
  return true;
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
    bool changed = WithProgress(next, achievementId, clamped);
    // `next` serves only to find out whether the report improves on the confirmed state. With a
    // remote it is dropped, and Settle applies the value once it is confirmed.
    if (remote_ && changed) {
      SendToRemote(Topic::Achievement, achievementId, clamped, std::move(done));
      return;
    }
    // A report that improves nothing succeeds without touching the file.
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
    State next = state_;
    bool changed = WithScore(next, leaderboardId, score);
    if (remote_ && changed) {
      SendToRemote(Topic::Leaderboard, leaderboardId, static_cast<double>(score), std::move(done));
      return;
    }
    ok = !changed || Commit(std::move(next));
  }
  Answer(Topic::Leaderboard, leaderboardId, ok, std::move(done));
}

void LocalGamesService::SetRemote(GamesService* remote, std::function<double()> clock) {
  remote_ = remote;
  clock_ = std::move(clock);
  // nextSerial_ keeps counting across the change, so a late answer from the earlier remote cannot
  // match a request sent afterwards under the same key.
  inFlight_.clear();
}

void LocalGamesService::SendToRemote(Topic topic, const std::string& id, double value,
                                     Callback done) {
  if (topic != Topic::SignIn) {
    // Kept before it is sent: if the game stops before the answer, the next start sends it again.
    State next = state_;
    if (topic == Topic::Achievement) {
      double& pending = next.pendingProgress[id];
      pending = std::max(pending, value);
    } else {
      auto [it, added] = next.pendingScores.emplace(id, static_cast<long>(value));
      if (!added) it->second = std::max(it->second, static_cast<long>(value));
    }
    // Unsaved (the disk is failing) it still waits in memory for this run.
    if (!Commit(next)) state_ = std::move(next);
  }
  const char tag = topic == Topic::SignIn ? 's' : topic == Topic::Achievement ? 'a' : 'l';
  auto [it, added] = inFlight_.try_emplace(KeyOf(tag, id));
  Request& request = it->second;
  if (done) request.waiting.push_back(std::move(done));
  // With 80 on its way, a report of 50 only adds its callback and hears the answer for 80. A
  // report of 100 goes on: it raises the value and sends again with a fresh count of attempts, and
  // the callbacks already waiting hear that newer answer.
  if (!added && value <= request.value) return;  // the request on its way covers this one
  request.topic = topic;
  request.id = id;
  request.value = std::max(request.value, value);
  request.attempts = 0;
  Send(request);
}

void LocalGamesService::Send(Request& request) {
  // Each attempt gets its own serial, which makes answers to earlier attempts stale in Settle.
  request.serial = nextSerial_++;
  ++request.attempts;
  request.sentAt = Now();
  const char tag = request.topic == Topic::SignIn        ? 's'
                   : request.topic == Topic::Achievement ? 'a'
                                                         : 'l';
  // The key and serial are captured by value because the Request may have been resent or erased by
  // the time the answer arrives.
  auto answer = [this, key = KeyOf(tag, request.id), serial = request.serial](bool ok) {
    Settle(key, serial, ok);
  };
  switch (request.topic) {
    case Topic::SignIn:
      remote_->Authenticate(answer);
      break;
    case Topic::Achievement:
      remote_->ReportProgress(request.id, request.value, answer);
      break;
    case Topic::Leaderboard:
      remote_->ReportScore(static_cast<long>(request.value), request.id, answer);
      break;
  }
}

void LocalGamesService::Settle(const std::string& key, unsigned serial, bool ok) {
  auto it = inFlight_.find(key);
  // A second answer, or the answer to an attempt that has since been sent again.
  if (it == inFlight_.end() || it->second.serial != serial) return;
  // The request is moved out and its entry erased before callbacks are answered, so the same id
  // can start a new request from here on.
  Request request = std::move(it->second);
  inFlight_.erase(it);
  if (ok) {
    State next = state_;
    if (request.topic == Topic::Achievement) {
      WithProgress(next, request.id, request.value);
      auto pending = next.pendingProgress.find(request.id);
      // Only what this answer covers is cleared. If 80 was refused earlier and 50 is confirmed
      // now, 80 stays pending and is sent after the next sign-in.
      if (pending != next.pendingProgress.end() && pending->second <= request.value)
        next.pendingProgress.erase(pending);
    } else if (request.topic == Topic::Leaderboard) {
      auto score = static_cast<long>(request.value);
      WithScore(next, request.id, score);
      auto pending = next.pendingScores.find(request.id);
      if (pending != next.pendingScores.end() && pending->second <= score)
        next.pendingScores.erase(pending);
    }
    // When the file cannot be written, the confirmation still counts in memory. A sign-in changes
    // nothing that is saved.
    if (request.topic != Topic::SignIn && !Commit(next)) state_ = std::move(next);
  }
  for (Callback& done : request.waiting) Answer(request.topic, request.id, ok, std::move(done));
  if (request.topic == Topic::SignIn) {
    signedIn_ = ok;
    if (ok) SendPending();
  }
}

void LocalGamesService::SendPending() {
  // Copies: sending changes the lists.
  auto progress = state_.pendingProgress;
  auto scores = state_.pendingScores;
  for (const auto& [id, value] : progress) {
    if (!inFlight_.count(KeyOf('a', id))) SendToRemote(Topic::Achievement, id, value, nullptr);
  }
  for (const auto& [id, score] : scores) {
    if (!inFlight_.count(KeyOf('l', id)))
      SendToRemote(Topic::Leaderboard, id, static_cast<double>(score), nullptr);
  }
}

void LocalGamesService::BeforeAnswers() {
  if (!remote_) return;
  // The remote is pumped before the timeouts are checked, so an answer delivered now still counts
  // instead of causing another attempt.
  remote_->Pump();
  const double now = Now();
  for (auto it = inFlight_.begin(); it != inFlight_.end();) {
    Request& request = it->second;
    // Without a clock Now() stays 0 and no request times out. With one, a request sent at 0 s is
    // sent again at 5 s and 10 s and given up at 15 s, as the first sending counts as one of the
    // kAttempts.
    if (now - request.sentAt < kAnswerTimeout) {
      ++it;
    } else if (request.attempts < kAttempts) {
      Send(request);
      ++it;
    } else {
      // Given up for now: the game hears no, and the report stays pending for the next sign-in.
      for (Callback& done : request.waiting)
        Answer(request.topic, request.id, false, std::move(done));
      if (request.topic == Topic::SignIn) signedIn_ = false;
      it = inFlight_.erase(it);
    }
  }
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
  // Comparing two counters folds requests together: after three calls to ShowLeaderboardUI this
  // returns true once, then false until the next call.
  if (leaderboardRequestsTaken_ == leaderboardRequests_) return false;
  leaderboardRequestsTaken_ = leaderboardRequests_;
  return true;
}

}  // namespace kel
