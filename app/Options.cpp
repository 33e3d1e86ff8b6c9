#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

namespace kel::app {

namespace {

// "0.5:shot.png" -> {0.5, "shot.png"}; nothing when it does not read as that.
std::optional<ScreenshotRequest> ParseScreenshot(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
  ScreenshotRequest request;
  try {
    size_t used = 0;
    request.time = std::stod(text.substr(0, colon), &used);
    if (used != colon || request.time < 0.0 || request.time != request.time) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  request.path = text.substr(colon + 1);
  return request;
}

// "local" -> nothing; "flaky:SEED" -> SEED; anything else is refused.
std::optional<std::optional<uint64_t>> ParseGamesService(const std::string& text) {
  if (text == "local") return std::optional<uint64_t>{};
  const std::string prefix = "flaky:";
  if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return std::nullopt;
  const std::string digits = text.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  try {
    return std::optional<uint64_t>{std::stoull(digits)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string VersionLine() {
  return "kelvane " KELVANE_VERSION;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/kelvane";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/kelvane";
  return "kelvane-data";
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  CLI::App cli{"Kelvane: hold to climb away from the black hole, let go to sink."};
  long frames = 0;
  double seconds = 0.0, dt = 0.0;
  uint64_t seed = 0;
  std::vector<std::string> shots;
  std::string gamesService = "local";
  cli.add_flag("--headless", o.headless, "run without a window or sound device");
  auto* framesOpt =
      cli.add_option("--frames", frames, "stop after this many frames")->check(CLI::PositiveNumber);
  auto* secondsOpt =
      cli.add_option("--seconds", seconds, "stop after this many seconds of unscaled time")
          ->check(CLI::PositiveNumber);
  auto* dtOpt =
      cli.add_option("--dt", dt, "fix every frame's time to this many seconds (0 < S <= 1/3)")
          ->check(CLI::Range(1e-6, 1.0 / 3.0));
  auto* seedOpt = cli.add_option("--seed", seed, "seed of the random generators");
  cli.add_option("--data-dir", o.dataDir,
                 "folder for settings and progress (default: " + DefaultDataDir() + ")");
  cli.add_option("--script", o.scriptPath, "feed timed input from this file")
      ->check(CLI::ExistingFile);
  cli.add_option("--trace", o.tracePath, "write one JSON object per line for every notable event");
  cli.add_option("--dump-state", o.dumpStatePath,
                 "write the game's state as JSON when the run ends");
  cli.add_option("--screenshot", shots,
                 "save the picture at time T to FILE.png (T:FILE.png, repeatable)");
  cli.add_option("--record-audio", o.recordAudioPath,
                 "headless: mix the run's sound into this WAV file");
  cli.add_option("--games-service", gamesService,
                 "local, or flaky:SEED for one that drops, repeats, delays and refuses answers");
  cli.set_version_flag("--version", VersionLine(), "print the version and stop");
  cli.add_flag("--verbose", o.verbose, "log informational lines too");
  cli.add_flag(
      "--debug-keys", o.debugKeys,
      "developer keys: q w r toggle object groups, e grants 500 points, 2-6 spawn enemies");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.exitStatus = 0;
    parsed.message = cli.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    parsed.exitStatus = 0;
    parsed.message = VersionLine();
    return parsed;
  } catch (const CLI::ParseError& e) {
    parsed.exitStatus = 2;
    parsed.message = std::string("kelvane: ") + e.what() + "\nRun with --help for the options.";
    return parsed;
  }
  if (*framesOpt) o.frames = frames;
  if (*secondsOpt) o.seconds = seconds;
  if (*dtOpt) o.dt = dt;
  if (*seedOpt) o.seed = seed;
  if (auto service = ParseGamesService(gamesService)) {
    o.flakyGamesSeed = *service;
  } else {
    parsed.exitStatus = 2;
    parsed.message =
        "kelvane: --games-service: \"" + gamesService + "\" is not local or flaky:SEED";
    return parsed;
  }
  for (const std::string& shot : shots) {
    auto request = ParseScreenshot(shot);
    if (!request) {
      parsed.exitStatus = 2;
      parsed.message =
          "kelvane: --screenshot: \"" + shot + "\" is not TIME:FILE.png (for example 0.5:shot.png)";
      return parsed;
    }
    o.screenshots.push_back(*request);
  }
  return parsed;
}

}  // namespace kel::app
