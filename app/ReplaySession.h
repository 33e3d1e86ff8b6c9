#pragma once
// The run's replay as the frame loop sees it. Every run records itself in memory (the best round
// is kept from it); `--record` writes the whole run out; `--replay` feeds a recording back in
// place of the clock, the devices and the script, in a scratch copy of the data folder as it was
// when the recording began, so a replay neither depends on nor changes the player's progress.
//
// The best round is kept as the whole run that made it, up to two seconds after the new best,
// with the round's first frame as the place watching begins: the frames before it are played
// unseen, so what the viewer sees is exact without the game having to restart a round from a
// saved middle.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Input.h"
#include "engine/Replay.h"

namespace kel {
class Scene;
}

namespace kel::app {

class ReplaySession {
 public:
  // Reads the replay the options name and points the run at it (seed, scratch data folder).
  // False, with the message, when the replay is refused.
  bool Prepare(Options& options, std::string* error);
  ~ReplaySession();

  bool playing() const { return player_ != nullptr; }
  // Before the stores open: what the run starts from, for the recording.
  void BeginRecording(const Options& options, const std::string& dataDir,
                      std::vector<Resolution> displayModes);
  // The display modes a replay brings along (empty when none is playing or it has none).
  std::vector<Resolution> replayedDisplayModes() const;
  // Before the frame's tick: a replay replaces the frame's time, input and screen size.
  void BeforeFrame(float& frameTime, std::vector<InputEvent>& events, Scene& scene);
  // After the tick: records the frame and keeps a new best round.
  void AfterFrame(const Scene& scene, const std::vector<InputEvent>& events);
  // Frames of the replay still to be shown without being drawn (those before its round).
  bool skipping() const;
  bool finished() const { return player_ && player_->finished(); }
  // A kept best round (it has a frame to watch from) stops where the kept slice stops, while the
  // recorded run went on: the recorded run did not quit there, so neither does its replay save.
  bool endsBeforeItsRun() const { return player_ && player_->replay().watchFrom > 0; }
  // A demo round is steered by the attract mode, which is not input: a replay could not follow
  // it. From then on no best round is kept, and a --record file is written with a warning.
  void DemoRan() { demoRan_ = true; }
  // The run is over: the best round still pending and the --record file are written.
  bool Finish(std::string* error);

 private:
  void KeepBestRound();

  std::string dataDir_;
  std::string recordPath_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<ReplayPlayer> player_;
  std::filesystem::path scratch_;
  glm::ivec2 replayScreen_{0};
  // Best round: what the player's best stood at, the current round's first frame, and the time
  // by which a new best is written.
  std::optional<int> best_;
  bool roundOn_ = false;
  std::uint32_t roundStart_ = 0;
  std::optional<double> keepBestAt_;
  std::uint32_t keepBestFrom_ = 0;
  float frameTime_ = 0.0f;
  glm::ivec2 screen_{0};
  bool demoRan_ = false;
};

// Runs the best round kept in the data folder in a program of its own (the game waits for it),
// so it starts from nothing as the recorded run did. Its exit status, -1 when it could not start.
int WatchBestRound(const Options& options, const std::string& dataDir);

}  // namespace kel::app
