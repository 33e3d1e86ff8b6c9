// A blackboard table: the defaults are the fields' own initial values, taken once; reset puts
// every field back and the dump writes each under its name, through the registry.
#include <gtest/gtest.h>

#include "engine/Blackboard.h"
#include "engine/StateRegistry.h"

#include <memory>

namespace {

struct Board {
  static inline bool gameOn = false;
  static inline int score = 7;
  static inline float radius = 3.3f;
  static inline std::string button = "A Button";
};

const kel::Blackboard board{"AadTestBlackboard",
                            {{"gameOn", Board::gameOn},
                             {"score", Board::score},
                             {"radius", Board::radius},
                             {"button", Board::button}}};

TEST(BlackboardTest, ResetRestoresTheInitialValuesOfEveryKindOfField) {
  Board::gameOn = true;
  Board::score = -40;
  Board::radius = 0.5f;
  Board::button = "Start Button";
  board.Reset();
  EXPECT_FALSE(Board::gameOn);
  EXPECT_EQ(Board::score, 7);
  EXPECT_EQ(Board::radius, 3.3f);
  EXPECT_EQ(Board::button, "A Button");
}

TEST(BlackboardTest, TheRegistryDumpsAndResetsTheTable) {
  Board::score = 12;
  Board::button = "X Button";
  nlohmann::json all = kel::StateRegistry::DumpAll();
  ASSERT_TRUE(all.contains("AadTestBlackboard"));
  EXPECT_EQ(
      all["AadTestBlackboard"],
      (nlohmann::json{{"gameOn", false}, {"score", 12}, {"radius", 3.3f}, {"button", "X Button"}}));
  kel::StateRegistry::ResetAll();
  EXPECT_EQ(Board::score, 7);
  EXPECT_EQ(Board::button, "A Button");
}

// Fields the dump writes its own way, a group of small owners under one entry, and a class
// whose reset puts back more than its fields.
struct Special {
  static inline int key = 32;                 // written by name
  static inline std::shared_ptr<int> handle;  // written as whether it names anything
  static inline int cache = 0;                // not a field: only the class reset clears it
};
struct OwnerA {
  static inline bool refresh = false;
};
struct OwnerB {
  static inline int count = 2;
};

void ResetSpecial();

const kel::Blackboard special{
    "AaeTestSpecial",
    {{"key", Special::key, [](int code) { return code == 32 ? "Space" : "other"; }},
     {"handle", Special::handle, kel::handleIsSet},
     {"owners",
      {{"OwnerA", {{"refresh", OwnerA::refresh}}}, {"OwnerB", {{"count", OwnerB::count}}}}}},
    ResetSpecial};

void ResetSpecial() {
  special.Reset();
  Special::cache = 0;
}

TEST(BlackboardTest, SpecialFieldsAndGroupsDumpAndResetLikeTheRest) {
  const nlohmann::json defaults = kel::StateRegistry::DumpAll()["AaeTestSpecial"];
  EXPECT_EQ(
      defaults,
      (nlohmann::json{{"key", "Space"},
                      {"handle", false},
                      {"owners", {{"OwnerA", {{"refresh", false}}}, {"OwnerB", {{"count", 2}}}}}}));

  Special::key = 97;
  Special::handle = std::make_shared<int>(1);
  OwnerA::refresh = true;
  OwnerB::count = 9;
  const nlohmann::json touched = kel::StateRegistry::DumpAll()["AaeTestSpecial"];
  EXPECT_EQ(touched["key"], "other");
  EXPECT_EQ(touched["handle"], true);
  EXPECT_EQ(touched["owners"]["OwnerA"]["refresh"], true);
  EXPECT_EQ(touched["owners"]["OwnerB"]["count"], 9);

  special.Reset();
  EXPECT_EQ(Special::key, 32);
  EXPECT_EQ(Special::handle, nullptr);
  EXPECT_FALSE(OwnerA::refresh);
  EXPECT_EQ(OwnerB::count, 2);
  EXPECT_EQ(kel::StateRegistry::DumpAll()["AaeTestSpecial"], defaults);
}

TEST(BlackboardTest, TheRegistryResetsThroughTheClassResetWhereOneIsGiven) {
  Special::cache = 5;
  OwnerB::count = 4;
  kel::StateRegistry::ResetAll();
  EXPECT_EQ(Special::cache, 0);
  EXPECT_EQ(OwnerB::count, 2);
}

}  // namespace
