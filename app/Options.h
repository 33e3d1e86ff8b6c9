#pragma once
// The command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kel::app {

struct ScreenshotRequest {
  double time = 0.0;  // seconds of unscaled time since start
  std::string path;
  bool taken = false;
};

struct Options {
  bool headless = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::optional<double> dt;
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the per-user data folder
  std::string scriptPath;
  std::string tracePath;
  std::string dumpStatePath;
  std::string recordAudioPath;  // headless: the run's sound mixed into this WAV file
  std::vector<ScreenshotRequest> screenshots;
  bool verbose = false;
  bool debugKeys = false;  // the developer's keys (toggle groups, points, enemies on demand)

  std::string recordPath;   // the run's replay is written here when it ends
  std::string replayPath;   // plays this replay instead of the clock, the devices and the script
  bool replayBest = false;  // plays the best round kept in the data folder
  bool bot = false;         // a bot plays round after round
  double botSkill = 0.8;    // 0 … 1
  // A demo round by the bot after 30 s idle on the main menu: windowed runs, or when asked.
  bool attract = false;
  // --games-service flaky:SEED: the games service drops, repeats, delays and refuses answers.
  std::optional<uint64_t> flakyGamesSeed;
};

struct ParsedOptions {
  Options options;
  // Set when the program should stop at once with this status (help: 0, bad argument: 2) after
  // printing `message` (to stdout for help, to stderr otherwise).
  std::optional<int> exitStatus;
  std::string message;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

// "kelvane X.Y.Z", the project's version as the build sets it.
std::string VersionLine();

// The per-user data folder: $XDG_DATA_HOME/kelvane, else ~/.local/share/kelvane.
std::string DefaultDataDir();

}  // namespace kel::app
