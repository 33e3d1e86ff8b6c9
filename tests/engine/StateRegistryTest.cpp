// The blackboard registry: --dump-state writes every registered class's statics, and tests put
// them all back to their class defaults.
#include <gtest/gtest.h>

#include "engine/StateRegistry.h"

namespace {

// Checks the registry through two small structs of static fields, each registered under a name
// with one callback that returns its fields as JSON and one that sets them back. The tests change
// the statics directly, then call DumpAll or ResetAll and look at the result. Statics and
// registrations outlive a single test, so values changed in one are reset before it ends.
struct Board {
  static inline int score = 0;
  static inline bool gameOn = false;
};
struct OtherBoard {
  static inline float radius = 1.5f;
};

// Registered before main, as the game's blackboards are.
const bool boardRegistered = [] {
  kel::StateRegistry::Register(
      {"AaaTestBoard",
       [] {
         // Reads the statics when called, not when registered, so a dump shows 12 once a test has
         // set score to 12.
         return nlohmann::json{{"score", Board::score}, {"gameOn", Board::gameOn}};
       },
       [] {
         Board::score = 0;
         Board::gameOn = false;
       }});
  // The value only gives the constant an initializer; running the lambda is what registers the
  // board.
  return true;
}();

TEST(StateRegistryTest, DumpGroupsFieldsByClass) {
  Board::score = 12;
  Board::gameOn = true;
  nlohmann::json all = kel::StateRegistry::DumpAll();
  ASSERT_TRUE(all.contains("AaaTestBoard"));
  // Compares the whole object, so an extra or missing field fails too.
  EXPECT_EQ(all["AaaTestBoard"], (nlohmann::json{{"score", 12}, {"gameOn", true}}));
  kel::StateRegistry::ResetAll();
}

TEST(StateRegistryTest, ResetPutsEveryClassBack) {
  kel::StateRegistry::Register({"AabTestOther",
                                [] {
                                  return nlohmann::json{{"radius", OtherBoard::radius}};
                                },
                                [] { OtherBoard::radius = 1.5f; }});
  Board::score = 40;
  OtherBoard::radius = 3.3f;
  kel::StateRegistry::ResetAll();
  EXPECT_EQ(Board::score, 0);
  EXPECT_FALSE(Board::gameOn);
  EXPECT_EQ(OtherBoard::radius, 1.5f);
  EXPECT_EQ(kel::StateRegistry::DumpAll()["AabTestOther"]["radius"], 1.5f);
}

TEST(StateRegistryTest, RegisteringAClassAgainReplacesIt) {
  int dumps = 0;
  kel::StateRegistry::Register({"AacTestTwice",
                                [&] {
                                  ++dumps;
                                  return nlohmann::json{{"v", 1}};
                                },
                                [] {}});
  kel::StateRegistry::Register({"AacTestTwice",
                                [&] {
                                  ++dumps;
                                  return nlohmann::json{{"v", 2}};
                                },
                                [] {}});
  nlohmann::json all = kel::StateRegistry::DumpAll();
  EXPECT_EQ(all["AacTestTwice"]["v"], 2);
  // The count shows the first callback is gone: were both still called, it would be 2 even if the
  // later value won in the JSON.
  EXPECT_EQ(dumps, 1);
  // Leave a harmless entry behind: nothing here refers to this case's locals any more.
  kel::StateRegistry::Register({"AacTestTwice", [] { return nlohmann::json::object(); }, [] {}});
}

}  // namespace
