#include "app/ReplaySession.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"

extern char** environ;

namespace kel::app {

namespace {

// Seconds of the end screen kept after the round that made the new best.
constexpr double kBestRoundTail = 2.0;

std::string ProgramVersion() {
  const std::string line = VersionLine();
  const std::string prefix = "kelvane ";
  return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

std::filesystem::path MakeScratchFolder() {
  static std::atomic<int> made{0};
  std::error_code ec;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path(ec) /
      ("kelvane-replay-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return ec ? std::filesystem::path() : dir;
}

}  // namespace

bool ReplaySession::Prepare(Options& options, std::string* error) {
  recordPath_ = options.recordPath;
  std::string path = options.replayPath;
  if (options.replayBest) {
    std::string dir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    path = (std::filesystem::path(dir) / Replay::kBestRoundFile).string();
  }
  if (path.empty()) return true;
  ReplayRead read = LoadReplay(path, ProgramVersion());
  if (!read.replay) {
    *error = read.error;
    return false;
  }
  scratch_ = MakeScratchFolder();
  FileStatus written = scratch_.empty() ? FileStatus::Failed("cannot make a scratch data folder")
                                        : WriteReplayStores(scratch_, read.replay->stores);
  if (!written) {
    *error = path + ": " + written.error;
    return false;
  }
  // The recording's own seed and clock, in a data folder that holds what the recorded run found.
  options.seed = read.replay->seed;
  options.dt.reset();
  options.dataDir = scratch_.string();
  player_ = std::make_unique<ReplayPlayer>(std::move(*read.replay));
  return true;
}

ReplaySession::~ReplaySession() {
  if (scratch_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(scratch_, ec);
}

void ReplaySession::BeginRecording(const Options& options, const std::string& dataDir,
                                   std::vector<Resolution> displayModes) {
  dataDir_ = dataDir;
  std::vector<ReplayStoreFile> stores =
      player_ ? player_->replay().stores : ReadReplayStores(dataDir);
  recorder_ = std::make_unique<ReplayRecorder>(options.seed, ProgramVersion(), std::move(stores));
  recorder_->replay().displayModes =
      player_ ? player_->replay().displayModes : std::move(displayModes);
}

std::vector<Resolution> ReplaySession::replayedDisplayModes() const {
  return player_ ? player_->replay().displayModes : std::vector<Resolution>{};
}

void ReplaySession::BeforeFrame(float& frameTime, std::vector<InputEvent>& events, Scene& scene) {
  if (player_) {
    ReplayPlayer::Frame frame = player_->Next();
    frameTime = frame.frameTime;
    events = std::move(frame.events);
    if (frame.screen) replayScreen_ = *frame.screen;
    // Every frame: a window the player resized must not change what the replay plays.
    scene.SetScreenSize(replayScreen_);
  }
  screen_ = scene.screenSize();
}

void ReplaySession::AfterFrame(const Scene& scene, const std::vector<InputEvent>& events) {
  // What the clock handed the game, after the frame-time cap and any fixed frame time.
  if (recorder_) recorder_->AddFrame(scene.time().unscaledDeltaTime(), screen_, events);
  // A replay keeps its best round too (in its scratch folder), so that the leaderboard offers
  // to show one from the same frame on as in the recorded run.
  if (!recorder_) return;
  const std::uint32_t frame = recorder_->replay().frameCount - 1;
  if (Gameplay::gameOn && !roundOn_) roundStart_ = frame;
  roundOn_ = Gameplay::gameOn;
  // The first frame loads the progress; a rise after it is a round that beat the best.
  if (best_ && SaveManager::bestScore > *best_) {
    keepBestAt_ = scene.time().realtimeSinceStartup() + kBestRoundTail;
    keepBestFrom_ = roundStart_;
  }
  best_ = SaveManager::bestScore;
  if (keepBestAt_ && scene.time().realtimeSinceStartup() >= *keepBestAt_) KeepBestRound();
}

bool ReplaySession::skipping() const {
  return player_ && player_->frame() < player_->replay().watchFrom;
}

void ReplaySession::KeepBestRound() {
  keepBestAt_.reset();
  if (demoRan_) {
    LogWarning("a demo round ran earlier in this run, so its best round is not kept as a replay");
    return;
  }
  Replay& replay = recorder_->replay();
  replay.watchFrom = keepBestFrom_;
  FileStatus saved = SaveReplay(std::filesystem::path(dataDir_) / Replay::kBestRoundFile, replay);
  replay.watchFrom = 0;
  if (!saved) LogWarning("cannot keep the best round: " + saved.error);
}

bool ReplaySession::Finish(std::string* error) {
  if (keepBestAt_ && recorder_) KeepBestRound();
  if (recordPath_.empty() || !recorder_) return true;
  if (demoRan_) LogWarning("--record: the run held a demo round; its replay will not follow it");
  FileStatus saved = SaveReplay(recordPath_, recorder_->replay());
  if (!saved) *error = saved.error;
  return saved.ok;
}

int WatchBestRound(const Options& options, const std::string& dataDir) {
  std::vector<std::string> args{"kelvane", "--replay-best", "--data-dir", dataDir};
  if (options.headless) args.push_back("--headless");
  if (options.verbose) args.push_back("--verbose");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kel::app
