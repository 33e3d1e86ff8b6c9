// The bot as a player: through the menus into rounds one after another, choosing radii that
// score, better by far than pressing at random, and the same game at every frame rate.
#include "app/Bot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <map>
#include <random>
#include <sstream>

#include "tests/app/BotRun.h"

namespace {

using kel::app::Bot;
using programrun::Events;
using programrun::Scratch;

constexpr float kPi = 3.14159265f;

Bot::View Planet(float radius, float angle = 0.0f, float spin = 1.0f) {
  Bot::View view;
  view.planet = true;
  view.planetPosition = {radius * std::cos(angle), radius * std::sin(angle)};
  view.spin = spin;
  return view;
}

Bot::Thing Inbound(float radius, float angle, float size = 0.11f) {
  Bot::Thing t;
  t.position = {radius * std::cos(angle), radius * std::sin(angle)};
  t.radius = size;
  t.radialSpeed = -0.96f;
  return t;
}

// Scores and round lengths of the rounds a trace finished.
struct Rounds {
  std::vector<double> scores, lengths;
  void Add(const std::vector<nlohmann::json>& trace) {
    double start = -1.0;
    for (const auto& e : trace) {
      if (e["event"] == "round_start") start = e["t"].get<double>();
      if (e["event"] == "round_end" && start >= 0.0) {
        scores.push_back(e["score"].get<double>());
        lengths.push_back(e["t"].get<double>() - start);
        start = -1.0;
      }
    }
  }
  static double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  }
};

std::vector<nlohmann::json> RunBot(const Scratch& scratch, const std::string& name,
                                   const std::string& extra) {
  const std::string trace = scratch / (name + ".jsonl");
  const int status = programrun::Run("--headless --bot --data-dir " + scratch / (name + "-data") +
                                     " --trace " + trace + " " + extra);
  EXPECT_EQ(status, 0) << name;
  return programrun::Trace(trace);
}

}  // namespace

TEST(BotChoice, WithNothingAboutItSettlesInTheInnerRingClearOfTheHole) {
  Bot bot(1.0, 1);
  for (float start : {0.6f, 1.5f, 3.3f}) {
    const float target = bot.Choose(Planet(start), start, false);
    EXPECT_LT(target, 1.09f) << "from " << start;  // inside ring 1, which pays the most
    EXPECT_GT(target, 0.18f + 0.09f + 0.1f) << "from " << start;
  }
}

TEST(BotChoice, KeepsOffWhatWouldHitThePlanet) {
  Bot bot(1.0, 1);
  struct Case {
    const char* what;
    Bot::View view;
    float lowest, highest;  // the radii outside which the planet is safe
  };
  std::vector<Case> cases;
  {
    // A wall of enemies coming in just outside the inner ring: only a climb out past them is safe.
    Bot::View v = Planet(0.9f);
    for (int i = 0; i < 12; ++i) v.enemies.push_back(Inbound(1.3f, i * kPi / 6.0f));
    cases.push_back({"enemies closing on the inner rings", v, 0.0f, 1.3f + 0.2f});
  }
  {
    Bot::View v = Planet(0.9f);
    v.holeRadius = 0.8f;
    cases.push_back({"a swollen black hole", v, 0.0f, 0.8f + 0.09f});
  }
  {
    // A small black hole on the orbit a quarter turn ahead.
    Bot::View v = Planet(0.9f);
    Bot::Thing hole;
    hole.position = {0.0f, 0.9f};
    hole.radius = 0.3f;
    v.smallHoles.push_back(hole);
    cases.push_back({"a small hole on the orbit", v, 0.9f - 0.39f, 0.9f + 0.39f});
  }
  for (const Case& c : cases) {
    const float target = bot.Choose(c.view, 0.9f, false);
    EXPECT_TRUE(target < c.lowest || target > c.highest) << c.what << ": " << target;
  }
}

TEST(BotChoice, GoesOutOfItsWayForAPowerUp) {
  Bot bot(1.0, 1);
  Bot::View v = Planet(0.9f);
  // It waits where the planet would be 0.6 s into a climb from the inner ring: 0.63 units out,
  // having turned (3.75 − r) × 60 degrees a second on the way.
  const float r = 0.9f + 1.05f * 0.6f;
  const float turned = 60.0f * (2.85f * 0.6f - 1.05f * 0.36f / 2.0f) * kPi / 180.0f;
  Bot::Thing power = Inbound(r, turned, 0.2f);
  power.radialSpeed = 0.0f;
  v.powers.push_back(power);
  EXPECT_GT(bot.Choose(v, 0.9f, false), bot.Choose(Planet(0.9f), 0.9f, false) + 0.3f);
}

TEST(BotChoice, SkillSetsReactionNoiseAndCare) {
  const auto sharp = kel::app::BotSkill::At(1.0), dull = kel::app::BotSkill::At(0.0);
  EXPECT_LT(sharp.reaction, dull.reaction);
  EXPECT_LT(sharp.blur, dull.blur);
  EXPECT_LT(sharp.doubt, dull.doubt);
  EXPECT_GT(sharp.margin, dull.margin);
  // Out of range is the nearest end, never something wild.
  EXPECT_EQ(kel::app::BotSkill::At(7.0).reaction, sharp.reaction);
  EXPECT_EQ(kel::app::BotSkill::At(-1.0).reaction, dull.reaction);
}

TEST(BotProgram, PlaysThroughTheTutorialIntoRoundAfterRoundWithTheButtons) {
  Scratch scratch("bot-rounds");
  const auto trace = RunBot(scratch, "run", "--seed 3 --bot-skill 0.3 --seconds 240");
  const auto buttons = Events(trace, "button");
  ASSERT_GE(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]["name"], "MainPlayButton");
  EXPECT_EQ(buttons[1]["name"], "GoButton");  // the tutorial's go
  const auto ends = Events(trace, "round_end");
  ASSERT_GE(ends.size(), 2u);
  // Every round counts as the player's own.
  for (size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i]["gamesPlayed"], i + 1);
  // Each round after the first was started by PLAY AGAIN, once each.
  EXPECT_EQ(Events(trace, "round_start").size(), buttons.size() - 1);
  const auto rounds = Events(trace, "bot_round");
  ASSERT_FALSE(rounds.empty());
  EXPECT_GT(rounds.back()["rssKb"].get<long>(), 0);
}

TEST(BotProgram, TheSameSeedPlaysTheSameGame) {
  Scratch scratch("bot-same");
  auto a = RunBot(scratch, "a", "--seed 5 --seconds 90");
  auto b = RunBot(scratch, "b", "--seed 5 --seconds 90");
  // All but the memory the process happens to hold.
  for (auto* trace : {&a, &b})
    for (auto& e : *trace) e.erase("rssKb");
  ASSERT_FALSE(Events(a, "round_start").empty());
  EXPECT_EQ(a, b);
}

TEST(BotProgram, RefusesASkillOutsideZeroToOne) {
  for (const char* skill : {"1.5", "-0.1", "sharp"}) {
    std::string output;
    EXPECT_EQ(
        programrun::Run(std::string("--headless --bot --frames 2 --bot-skill ") + skill, &output),
        2)
        << skill << ": " << output;
  }
}

TEST(BotProgram, ScoresFarAboveAPlayerWhoPressesAtRandom) {
  Scratch scratch("bot-random");
  Rounds bot, random;
  for (int seed = 1; seed <= 3; ++seed) {
    // The random player: into the first round as a script would go, then holds of random length
    // at random moments.
    std::mt19937 dice(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> hold(0.05, 1.2), gap(0.05, 1.5);
    std::ostringstream script;
    script
        << "4.0 click MainPlayButton\n7.0 key down space\n8.0 key up space\n19.0 click GoButton\n";
    for (double t = 19.5; t < 80.0;) {
      t += gap(dice);
      script << t << " key down space\n";
      t += hold(dice);
      script << t << " key up space\n";
    }
    const std::string path = scratch / ("random" + std::to_string(seed) + ".script");
    std::ofstream(path) << script.str();
    const std::string trace = scratch / ("random" + std::to_string(seed) + ".jsonl");
    ASSERT_EQ(programrun::Run("--headless --seconds 85 --seed " + std::to_string(seed) +
                              " --data-dir " + scratch / ("rdata" + std::to_string(seed)) +
                              " --script " + path + " --trace " + trace),
              0);
    random.Add(programrun::Trace(trace));
    bot.Add(RunBot(scratch, "bot" + std::to_string(seed),
                   "--bot-skill 0.5 --seconds 200 --seed " + std::to_string(seed)));
  }
  ASSERT_FALSE(random.scores.empty());
  ASSERT_FALSE(bot.scores.empty());
  EXPECT_GT(Rounds::Mean(bot.scores), 5.0 * Rounds::Mean(random.scores) + 10.0);
}

// The full figures (20 seeds of half an hour, all within 10 %) come from tools/bot-stats.sh. This
// short form on four fixed seeds sees some thirty rounds a frame rate, too few to pin a mean round
// within 10 %, so it holds the means to 25 % and the points earned per second of play, which
// varies far less from round to round, to 10 %.
TEST(BotProgram, ScoresAndRoundLengthsHoldAcrossFrameRates) {
#if defined(__SANITIZE_ADDRESS__)
  // An hour of play at four frame rates is a statistic, not a memory check: the plain build
  // runs it, and the sanitizers would make it take many minutes.
  GTEST_SKIP() << "runs in the build without sanitizers";
#endif
  Scratch scratch("bot-rates");
  const std::vector<int> rates{30, 60, 144, 240};
  std::map<int, std::vector<std::future<std::vector<nlohmann::json>>>> runs;
  for (int rate : rates) {
    for (int seed = 1; seed <= 4; ++seed) {
      const std::string name = std::to_string(rate) + "-" + std::to_string(seed);
      std::ostringstream dt;
      dt.precision(17);
      dt << 1.0 / rate;
      runs[rate].push_back(std::async(std::launch::async, [&scratch, name, dt = dt.str(), seed] {
        return RunBot(
            scratch, name,
            "--bot-skill 0.5 --seconds 900 --dt " + dt + " --seed " + std::to_string(seed));
      }));
    }
  }
  std::map<int, Rounds> rounds;
  for (int rate : rates)
    for (auto& run : runs[rate]) rounds[rate].Add(run.get());
  auto perSecond = [](const Rounds& r) { return Rounds::Mean(r.scores) / Rounds::Mean(r.lengths); };
  const Rounds& at60 = rounds[60];
  ASSERT_GT(at60.scores.size(), 20u);
  for (int rate : rates) {
    const Rounds& here = rounds[rate];
    EXPECT_NEAR(Rounds::Mean(here.scores), Rounds::Mean(at60.scores),
                0.25 * Rounds::Mean(at60.scores))
        << "1/" << rate;
    EXPECT_NEAR(Rounds::Mean(here.lengths), Rounds::Mean(at60.lengths),
                0.25 * Rounds::Mean(at60.lengths))
        << "1/" << rate;
    EXPECT_NEAR(perSecond(here), perSecond(at60), 0.1 * perSecond(at60)) << "1/" << rate;
    std::printf("1/%d: %zu rounds, mean score %.2f, mean length %.2f s, %.3f points a second\n",
                rate, here.scores.size(), Rounds::Mean(here.scores), Rounds::Mean(here.lengths),
                perSecond(here));
  }
}
