/*
 * Feeds short script texts to ParseScript and checks what comes back: either a list of timed input
 * commands or an error, with no command list beside the error. The first three tests cover
 * accepted input: the kinds and their operands, time ordering and key naming. The last is a
 * parameterised test that runs once for each malformed text in the table below it.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace kel::app {
namespace {

using Kind = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandOfTheLanguage) {
  ParsedScript s = ParseScript(
      "# a round by hand\n"
      "2.0 click MainPlayButton\n"
      "2.0 press Pause-ResumeRound\n"
      "2.2 release\n"
      "3 key down space   # hold\n"
      "4.5 key up space\n"
      "5 mouse down 0.5 0.25\n"
      "5 mouse move 0.6 0.25\n"
      "5.1 mouse up\n"
      "6 pad down A Button\n"
      "6 pad up A Button\n"
      "6 axis Joystick Vertical -1\n"
      "7 text a\n"
      "\n"
      "10 quit\n");
  ASSERT_FALSE(s.error) << s.error->message;
  std::vector<Kind> kinds;
  for (const auto& c : s.commands) kinds.push_back(c.kind);
  EXPECT_EQ(kinds,
            (std::vector<Kind>{Kind::Click, Kind::Press, Kind::Release, Kind::KeyDown, Kind::KeyUp,
                               Kind::MouseDown, Kind::MouseMove, Kind::MouseUp, Kind::PadDown,
                               Kind::PadUp, Kind::Axis, Kind::Text, Kind::Quit}));
  EXPECT_EQ(s.commands[0].name, "MainPlayButton");
  EXPECT_EQ(s.commands[3].key, KeyCode::Space);
  // Exact comparison works here because 0.5 and 0.25 have exact float values.
  EXPECT_EQ(s.commands[5].viewport, glm::vec2(0.5f, 0.25f));
  EXPECT_EQ(s.commands[8].name, "A Button");
  // Axis names may hold spaces, so the value is the last word: "Joystick Vertical -1" gives this
  // name and -1.
  EXPECT_EQ(s.commands[10].name, "Joystick Vertical");
  EXPECT_FLOAT_EQ(s.commands[10].value, -1.0f);
  EXPECT_EQ(s.commands[12].line, 15);
}

TEST(Script, KeepsTimeOrderAndTheOrderOfEqualTimes) {
  // Sorting must be stable: key down at 1 moves to the front, while key up stays ahead of quit,
  // both at 3.
  ParsedScript s = ParseScript("3 key up space\n1 key down space\n3 quit\n");
  ASSERT_FALSE(s.error);
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].kind, Kind::KeyDown);
  EXPECT_EQ(s.commands[1].kind, Kind::KeyUp);
  EXPECT_EQ(s.commands[2].kind, Kind::Quit);
}

TEST(Script, KeyNamesComeFromTheGameOrTheKeyCodeTable) {
  ParsedScript s = ParseScript(
      "1 key down enter\n1 key down return\n1 key down KeypadEnter\n1 key down "
      "Joystick8Button19\n");
  ASSERT_FALSE(s.error);
  // The script's "enter" means the keypad key; the main one is "return".
  EXPECT_EQ(s.commands[0].key, KeyCode::KeypadEnter);
  EXPECT_EQ(s.commands[1].key, KeyCode::Return);
  EXPECT_EQ(s.commands[2].key, KeyCode::KeypadEnter);
  EXPECT_EQ(s.commands[3].key, KeyCode::Joystick8Button19);
}

// A malformed script, the 1-based line at fault, and a fragment its error message must contain.
struct BadLine {
  const char* text;
  int line;
  const char* mentions;
};

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, NamesTheLineAndTheProblem) {
  const BadLine& bad = GetParam();
  ParsedScript s = ParseScript(bad.text);
  ASSERT_TRUE(s.error) << bad.text;
  EXPECT_EQ(s.error->line, bad.line);
  EXPECT_NE(s.error->message.find("line " + std::to_string(bad.line)), std::string::npos)
      << s.error->message;
  EXPECT_NE(s.error->message.find(bad.mentions), std::string::npos) << s.error->message;
  EXPECT_TRUE(s.commands.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptBadLine,
    ::testing::Values(
        BadLine{"1 quit\nsoon click X\n", 2, "soon"}, BadLine{"-1 quit\n", 1, "negative"},
        BadLine{"1\n", 1, "command"}, BadLine{"1 jump\n", 1, "jump"},
        BadLine{"1 key down hyperspace\n", 1, "hyperspace"},
        BadLine{"1 key sideways space\n", 1, "key down"},
        BadLine{"1 mouse down 0.5\n", 1, "mouse down X Y"},
        BadLine{"1 mouse down 2 0.5\n", 1, "0 … 1"}, BadLine{"1 mouse down a b\n", 1, "numbers"},
        BadLine{"1 pad down Z Button\n", 1, "Z Button"}, BadLine{"1 axis Wheel 1\n", 1, "Wheel"},
        BadLine{"1 axis Joystick Vertical 7\n", 1, "-1 … 1"}, BadLine{"1 click\n", 1, "name"},
        BadLine{"1 quit now\n", 1, "quit"}, BadLine{"nan quit\n", 1, "nan"}));

}  // namespace
}  // namespace kel::app
