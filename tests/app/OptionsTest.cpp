#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace kel::app {
namespace {

ParsedOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kelvane");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, ReadsEveryOption) {
  ParsedOptions p =
      Parse({"--headless", "--frames", "3", "--seconds", "2.5", "--dt", "0.02", "--seed", "7",
             "--data-dir", "/tmp/d", "--trace", "t.jsonl", "--dump-state", "s.json", "--screenshot",
             "0.5:a.png", "--screenshot", "1:b.png"});
  ASSERT_FALSE(p.exitStatus) << p.message;
  const Options& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 3);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_DOUBLE_EQ(*o.dt, 0.02);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.tracePath, "t.jsonl");
  EXPECT_EQ(o.dumpStatePath, "s.json");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_DOUBLE_EQ(o.screenshots[0].time, 0.5);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
}

TEST(Options, DebugKeysAreOffUnlessAskedFor) {
  ParsedOptions plain = Parse({"--headless"});
  ASSERT_FALSE(plain.exitStatus) << plain.message;
  EXPECT_FALSE(plain.options.debugKeys);
  ParsedOptions asked = Parse({"--headless", "--debug-keys"});
  ASSERT_FALSE(asked.exitStatus) << asked.message;
  EXPECT_TRUE(asked.options.debugKeys);
  EXPECT_NE(Parse({"--help"}).message.find("--debug-keys"), std::string::npos);
}

TEST(Options, TheGamesServiceIsLocalUnlessAFlakyOneIsAskedFor) {
  EXPECT_FALSE(Parse({}).options.flakyGamesSeed);
  EXPECT_FALSE(Parse({"--games-service", "local"}).options.flakyGamesSeed);
  ParsedOptions flaky = Parse({"--games-service", "flaky:42"});
  ASSERT_FALSE(flaky.exitStatus) << flaky.message;
  EXPECT_EQ(flaky.options.flakyGamesSeed, 42u);
}

TEST(Options, HelpStopsWithStatusZero) {
  ParsedOptions p = Parse({"--help"});
  EXPECT_EQ(p.exitStatus, 0);
  EXPECT_NE(p.message.find("--headless"), std::string::npos);
}

struct BadArgs {
  std::vector<const char*> args;
  const char* mentions;
};

class OptionsBad : public ::testing::TestWithParam<BadArgs> {};

TEST_P(OptionsBad, ExitWithStatusTwoAndNameTheArgument) {
  ParsedOptions p = Parse(GetParam().args);
  EXPECT_EQ(p.exitStatus, 2);
  EXPECT_NE(p.message.find(GetParam().mentions), std::string::npos) << p.message;
  // The reason fits a line or two: no limit printed as a 309-digit number.
  EXPECT_LT(p.message.size(), 160u) << p.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsBad,
    ::testing::Values(BadArgs{{"--warp"}, "--warp"}, BadArgs{{"--frames", "x"}, "--frames"},
                      BadArgs{{"--frames", "0"}, "--frames"}, BadArgs{{"--dt", "1"}, "--dt"},
                      BadArgs{{"--dt", "-0.1"}, "--dt"}, BadArgs{{"--seconds", "-3"}, "--seconds"},
                      BadArgs{{"--screenshot", "shot.png"}, "shot.png"},
                      BadArgs{{"--screenshot", "x:shot.png"}, "x:shot.png"},
                      BadArgs{{"--script", "/no/such/script"}, "--script"},
                      BadArgs{{"--games-service", "flaky"}, "flaky"},
                      BadArgs{{"--games-service", "flaky:"}, "flaky:"},
                      BadArgs{{"--games-service", "flaky:-1"}, "flaky:-1"},
                      BadArgs{{"--games-service", "flaky:99999999999999999999999"}, "flaky:"},
                      BadArgs{{"--games-service", "online"}, "online"}));

// A bound that is not a number would run for ever, a frame time that is not one would fall back
// to the clock unseen; hex, spaces and signs would be read as something else than was meant.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OptionsBad,
    ::testing::Values(
        BadArgs{{"--seconds", "nan"}, "--seconds"}, BadArgs{{"--seconds", "inf"}, "--seconds"},
        BadArgs{{"--seconds", "1e400"}, "--seconds"}, BadArgs{{"--seconds", " 2"}, "--seconds"},
        BadArgs{{"--dt", "nan"}, "--dt"}, BadArgs{{"--dt", "0x0.01p0"}, "--dt"},
        BadArgs{{"--frames", "0x3"}, "--frames"}, BadArgs{{"--frames", " 3"}, "--frames"},
        BadArgs{{"--frames", "99999999999999999999"}, "--frames"},
        BadArgs{{"--seed", "0x10"}, "--seed"}, BadArgs{{"--seed", " 5"}, "--seed"},
        BadArgs{{"--seed", ""}, "--seed"}, BadArgs{{"--seed", "-1"}, "--seed"},
        BadArgs{{"--seed", "18446744073709551616"}, "--seed"},
        BadArgs{{"--screenshot", "nan:shot.png"}, "nan:shot.png"}));

TEST(Options, TheEndsOfEachRangeAreTaken) {
  ParsedOptions p = Parse(
      {"--frames", "1", "--seconds", "1e-3", "--dt", "0.333", "--seed", "18446744073709551615"});
  ASSERT_FALSE(p.exitStatus) << p.message;
  EXPECT_EQ(p.options.frames, 1);
  EXPECT_DOUBLE_EQ(*p.options.seconds, 1e-3);
  EXPECT_DOUBLE_EQ(*p.options.dt, 0.333);
  EXPECT_EQ(p.options.seed, 18446744073709551615u);
  ParsedOptions zero = Parse({"--seed", "0", "--dt", "1e-6"});
  ASSERT_FALSE(zero.exitStatus) << zero.message;
  EXPECT_EQ(zero.options.seed, 0u);
}

}  // namespace
}  // namespace kel::app
