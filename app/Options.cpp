/*
 * Turns the command line into a ParsedOptions: settings for the run, or an exit status with the
 * message to print. CLI11 matches the options and writes flags, paths and the bot's skill straight
 * into the result, while numbers, screenshot requests and the games service arrive as text.
 * ParseOptions then reads those with the small helpers above it, which report failure through
 * their return value, so the first bad one ends parsing. A caller has to look at exitStatus before
 * using the options, since a refused command line leaves them partly filled.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kel::app {

namespace {

// Numbers are read as a person types them: plain decimal digits, no sign, spaces or hex, so that
// " 5", "0x10" and "-1" are refused instead of read as something else. Each gives the reason it
// cannot be used, or nothing.
template <class T>
std::optional<std::string> ReadWhole(const std::string& text, T least, T& out) {
  // An empty text would pass the digit search below, which finds no offending character in it.
  if (text.empty()) return "is empty; a whole number is wanted";
  if (text.find_first_not_of("0123456789") != std::string::npos) {
    return "is not a whole number in decimal digits";
  }
  // Only digits are left here, so the one way to fail is overflow: 18446744073709551616 is one
  // more than a uint64_t holds. from_chars leaves `out` untouched then, so callers must not use it
  // once a reason is returned.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error == std::errc::result_out_of_range || end != text.data() + text.size()) {
    return "is too large (at most " + std::to_string(std::numeric_limits<T>::max()) + ")";
  }
  if (out < least) return "must be at least " + std::to_string(least);
  return std::nullopt;
}

// Seconds in decimal ("2.5", "1e-3"); not a number and infinity are refused, since a run bounded
// by either would never end and a frame time of either would fall back to the clock unseen.
std::optional<std::string> ReadSeconds(const std::string& text, double& out) {
  if (text.empty()) return "is empty; a number of seconds is wanted";
  // from_chars itself would accept "-1", "inf" and "nan"; the test of the first character stops
  // them early. A lone "." gets through and is refused below, because no number can be read from
  // it.
  const char first = text.front();
  if ((first < '0' || first > '9') && first != '.') return "is not a number of seconds";
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error == std::errc::result_out_of_range) return "is out of range";
  // The end check refuses trailing text, so "2.5s" fails instead of being read as 2.5. Zero
  // passes; a caller that needs more than zero must test for it.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) {
    return "is not a number of seconds";
  }
  return std::nullopt;
}

std::string Refusal(const std::string& option, const std::string& text, const std::string& why) {
  return "kelvane: " + option + ": \"" + text + "\" " + why + "\nRun with --help for the options.";
}

// "0.5:shot.png" -> {0.5, "shot.png"}; nothing when it does not read as that.
std::optional<ScreenshotRequest> ParseScreenshot(const std::string& text) {
  // The first colon splits the text, so the path may hold colons of its own: "2:a:b.png" gives
  // time 2 and path "a:b.png". An empty time or an empty path is refused.
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
  ScreenshotRequest request;
  // ReadSeconds returns the reason for a refusal, so a value here means failure; the reason is
  // dropped, and the caller words one message for every malformed request.
  if (ReadSeconds(text.substr(0, colon), request.time)) return std::nullopt;
  request.path = text.substr(colon + 1);
  return request;
}

// "local" -> nothing; "flaky:SEED" -> SEED; anything else is refused.
std::optional<std::optional<uint64_t>> ParseGamesService(const std::string& text) {
  // The two layers of optional mean different things: an empty outer one is a refusal, while a
  // filled outer one holding an empty inner one is the plain local service.
  if (text == "local") return std::optional<uint64_t>{};
  const std::string prefix = "flaky:";
  if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return std::nullopt;
  const std::string digits = text.substr(prefix.size());
  // stoull skips leading spaces and takes a sign, even turning "-1" into a huge number, so
  // anything but digits is refused first. What it can still throw on is a seed too large for its
  // type.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  try {
    return std::optional<uint64_t>{std::stoull(digits)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// KELVANE_VERSION must be a string literal, as it is joined to the text at compile time.
// ReplaySession strips the "kelvane " prefix to get the bare version for replays, so both must
// change together.
std::string VersionLine() {
  return "kelvane " KELVANE_VERSION;
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable usable, the result is
  // a folder relative to the current directory.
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
  // The numbers are taken as text and read below, where the refusals can say what is wrong.
  std::string frames, seconds, dt, seed;
  std::vector<std::string> shots;
  // The default is parsed like a typed value further down, so leaving the option out gives the
  // local service without a special case.
  std::string gamesService = "local";
  cli.add_flag("--headless", o.headless, "run without a window or sound device");
  auto* framesOpt =
      cli.add_option("--frames", frames, "stop after this many frames")->type_name("N");
  auto* secondsOpt =
      cli.add_option("--seconds", seconds, "stop after this many seconds of unscaled time")
          ->type_name("S");
  auto* dtOpt =
      cli.add_option("--dt", dt, "fix every frame's time to this many seconds (0 < S <= 1/3)")
          ->type_name("S");
  auto* seedOpt =
      cli.add_option("--seed", seed, "seed of the random generators (0 or more)")->type_name("N");
  // The default appears only in the help text; dataDir itself stays empty when the option is not
  // given.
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
  cli.add_option("--record", o.recordPath, "write the run's replay to FILE when it ends");
  auto* replayOpt =
      cli.add_option("--replay", o.replayPath,
                     "play the run recorded in FILE again (its seed, frame times and input)");
  // ReplaySession::Prepare lets the best round override a replay path, so giving both is refused
  // here instead of one being silently ignored.
  cli.add_flag("--replay-best", o.replayBest, "play the best round kept in the data folder")
      ->excludes(replayOpt);
  cli.add_option("--games-service", gamesService,
                 "local, or flaky:SEED for one that drops, repeats, delays and refuses answers");
  cli.set_version_flag("--version", VersionLine(), "print the version and stop");
  cli.add_flag("--verbose", o.verbose, "log informational lines too");
  cli.add_flag(
      "--debug-keys", o.debugKeys,
      "developer keys: q w r toggle object groups, e grants 500 points, 2-6 spawn enemies");
  cli.add_flag("--bot", o.bot, "a bot plays rounds back to back through the input path");
  cli.add_option("--bot-skill", o.botSkill, "how well the bot plays, 0 to 1 (default 0.8)")
      ->check(CLI::Range(0.0, 1.0));
  // Kept apart from o.attract so that the two flags can be weighed against each other after
  // parsing, whatever their order on the command line.
  bool noAttract = false;
  cli.add_flag("--attract", o.attract,
               "headless: show the bot's demo round after 30 s idle on the main menu");
  cli.add_flag("--no-attract", noAttract, "never show a demo round on the idle main menu");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Help and version requests are thrown as exceptions derived from ParseError, so their
    // handlers must stand before the general one; otherwise they would end with status 2.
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
  // --no-attract wins over everything. Without it, a windowed run has demo rounds by default and a
  // headless run only with --attract.
  o.attract = !noAttract && (o.attract || !o.headless);
  auto refuse = [&parsed](const std::string& option, const std::string& text,
                          const std::string& why) {
    parsed.exitStatus = 2;
    parsed.message = Refusal(option, text, why);
    return parsed;
  };
  // An option tests true when it was given, so an absent one leaves its field empty, which differs
  // from any value typed.
  if (*framesOpt) {
    long value = 0;
    if (auto why = ReadWhole(frames, 1L, value)) return refuse("--frames", frames, *why);
    o.frames = value;
  }
  if (*secondsOpt) {
    double value = 0.0;
    if (auto why = ReadSeconds(seconds, value)) return refuse("--seconds", seconds, *why);
    // A sign was already refused by ReadSeconds, so this catches zero.
    if (value <= 0.0) return refuse("--seconds", seconds, "must be more than 0");
    o.seconds = value;
  }
  if (*dtOpt) {
    double value = 0.0;
    if (auto why = ReadSeconds(dt, value)) return refuse("--dt", dt, *why);
    // Shorter frames than a microsecond, or longer than a third of a second, are no frame rate
    // the game is made for.
    if (value < 1e-6 || value > 1.0 / 3.0) {
      return refuse("--dt", dt, "is outside 0.000001 to 0.333 seconds");
    }
    o.dt = value;
  }
  if (*seedOpt) {
    uint64_t value = 0;
    // Zero is a valid seed, distinct from no seed at all. When a replay plays,
    // ReplaySession::Prepare replaces this seed with the recorded one and clears dt.
    if (auto why = ReadWhole(seed, uint64_t{0}, value)) return refuse("--seed", seed, *why);
    o.seed = value;
  }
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
