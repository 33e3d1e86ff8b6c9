#pragma once
// A run's replay: what the game needs to play the run again exactly. The seed, every frame's time
// and screen size, and the input the game saw in each frame; also the bytes of the data folder's
// stores as they were when the run began, since a run plays differently with other progress.
//
// The file, little-endian, lengths and counts as varints (7 bits a byte, low bits first):
//
//   "KLVRPLY" 1A   version   flags (bit 0: seeded)   seed (8 bytes)   program version (string)
//   watch-from frame   stores: count, then (name, bytes) each
//   frame count
//   frame times: count of runs, then per run the difference of its float bits from the last
//     run's (zigzag), doubled, plus 1 when the run is longer than one frame, then that length
//   screen sizes: count of changes, then (frames skipped, width, height) each
//   input: count of frames with input, then (frames skipped, event count, events) each
//   CRC-32 of everything before it (4 bytes)
//
// Only frames whose input differs carry anything, so a minute of play at a fixed frame time takes
// a few hundred bytes; under a real clock every frame's time differs and costs about three.
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/Display.h"
#include "engine/Input.h"

namespace kel {

// One store file of the data folder, by its plain file name.
struct ReplayStoreFile {
  std::string name;
  std::string bytes;
  bool operator==(const ReplayStoreFile&) const = default;
};

struct ReplayTimeRun {
  std::uint32_t bits = 0;  // the frame time's float bits, exactly as the clock gave it
  std::uint32_t frames = 0;
};

struct ReplayScreenChange {
  std::uint32_t frame = 0;
  glm::ivec2 size{0};
};

struct ReplayInputFrame {
  std::uint32_t frame = 0;
  std::vector<InputEvent> events;
};

struct Replay {
  // 2: the display's modes travel with the run.
  static constexpr std::uint32_t kVersion = 2;
  static constexpr std::size_t kMaxModes = 256;
  static constexpr std::uint32_t kMaxFrames = 0xFFFFFFF0u;
  static constexpr std::size_t kMaxStoreFiles = 16;
  static constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
  static constexpr const char* kBestRoundFile = "best-round.kelvane-replay";

  std::optional<std::uint64_t> seed;
  std::string programVersion;
  // Where watching begins: a viewer skips the frames before it without showing them.
  std::uint32_t watchFrom = 0;
  std::vector<ReplayStoreFile> stores;
  // The modes the recorded run's display offered: the video options pick from them at start, so
  // a replay without that monitor (headless, another machine) offers the same ones.
  std::vector<Resolution> displayModes;
  std::uint32_t frameCount = 0;
  std::vector<ReplayTimeRun> times;
  std::vector<ReplayScreenChange> screens;
  std::vector<ReplayInputFrame> input;
};

std::string EncodeReplay(const Replay& replay);
// The CRC-32 that closes a replay file, over the bytes before it.
std::uint32_t ReplayChecksum(std::string_view bytes);

struct ReplayRead {
  std::optional<Replay> replay;
  std::string error;  // why the bytes are not a replay this program can play
};

// A pure function of the bytes: never reads outside them, refuses anything it cannot vouch for.
ReplayRead DecodeReplay(std::string_view bytes);

// Written as the save file is: to a temporary file, synced, then renamed over the old one.
FileStatus SaveReplay(const std::filesystem::path& path, const Replay& replay);
// The file read and decoded; the error names the file. A replay from another program version is
// refused too: that program may play the same input differently.
ReplayRead LoadReplay(const std::filesystem::path& path, std::string_view programVersion);

// Builds a replay one frame at a time, as the frame loop runs.
class ReplayRecorder {
 public:
  ReplayRecorder(std::optional<std::uint64_t> seed, std::string programVersion,
                 std::vector<ReplayStoreFile> stores);
  // The frame's time as the clock handed it to the game, the screen size it began with and the
  // input it saw.
  void AddFrame(float frameTime, glm::ivec2 screen, const std::vector<InputEvent>& events);
  const Replay& replay() const { return replay_; }
  Replay& replay() { return replay_; }

 private:
  Replay replay_;
  glm::ivec2 lastScreen_{-1};
};

// Hands a replay's frames back in order.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

  struct Frame {
    float frameTime = 0.0f;
    std::optional<glm::ivec2> screen;  // the size the screen changed to before this frame
    std::vector<InputEvent> events;
  };
  bool finished() const { return frame_ >= replay_.frameCount; }
  // The next frame; past the end, a frame of no time and no input.
  Frame Next();
  std::uint32_t frame() const { return frame_; }
  const Replay& replay() const { return replay_; }

 private:
  Replay replay_;
  std::uint32_t frame_ = 0;
  std::size_t time_ = 0, timeUsed_ = 0, screen_ = 0, input_ = 0;
};

// The store files a run reads, as they stand in the data folder now: the preferences, the games
// service's file and the save files. Files too large for a replay are left out.
std::vector<ReplayStoreFile> ReadReplayStores(const std::filesystem::path& dataDir);
// Writes the store files into a folder (a scratch one, where a replay plays).
FileStatus WriteReplayStores(const std::filesystem::path& dataDir,
                             const std::vector<ReplayStoreFile>& stores);

// The leaderboard panel's "watch the best round": asked by the scene, answered by the program
// once the frame is over. A program that does not answer leaves the request standing.
class BestRoundRequest {
 public:
  static void Ask() { asked_ = true; }
  static bool Take() {
    bool was = asked_;
    asked_ = false;
    return was;
  }
  static void ResetStatics() { asked_ = false; }

 private:
  static inline bool asked_ = false;
};

}  // namespace kel
