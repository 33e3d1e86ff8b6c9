// A blackboard table: the defaults are the fields' own initial values, taken once; reset puts
// every field back and the dump writes each under its name, through the registry.
#include <gtest/gtest.h>

#include "engine/Blackboard.h"
#include "engine/StateRegistry.h"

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

}  // namespace
