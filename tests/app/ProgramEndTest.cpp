// How a run of the real program ends: by the exit path through the thanks screen, by a signal from
// the system, with outputs that cannot be written, and not at all when its bounds are not numbers.
#include <signal.h>

#include <cstring>

#include "engine/SaveFile.h"
#include "tests/app/ProgramRun.h"
#include "tests/engine/StoreTestSupport.h"

namespace program_test {
namespace {

class ProgramEnd : public ProgramFixture {
 protected:
  std::string Data() const { return (dir_ / "data").string(); }
};

// The thanks screen's close button lies where Exit was, so a double click on Exit used to land
// on it and quit at once.
TEST_F(ProgramEnd, AQuickSecondClickDoesNotSkipTheThanksScreen) {
  // The splash holds the pointer for its first 3.25 s.
  fs::path script = Write("exit.script",
                          "4.0 click Exit\n"
                          "4.1 click CloseThanks\n"
                          "5.0 click CloseThanks\n");
  fs::path trace = dir_ / "trace.jsonl";
  Finished run = Run({"--headless", "--seconds", "20", "--data-dir", Data(), "--script",
                      script.string(), "--trace", trace.string()});
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;

  std::vector<nlohmann::json> events = TraceOf(trace);
  std::vector<std::string> buttons;
  for (const auto& b : EventsOf(events, "button")) buttons.push_back(b.value("name", ""));
  ASSERT_EQ(buttons, (std::vector<std::string>{"Exit", "CloseThanks"}));
  EXPECT_GE(EventsOf(events, "button")[1].value("t", 0.0), 5.0)
      << "the close button answered before the thanks screen was in";
  // It then quits 2 s after the close that counted, by itself.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().value("event", ""), "quit");
  EXPECT_NEAR(events.back().value("t", 0.0), 7.0, 0.2);
}

struct StopSignal {
  int number;
  const char* name;
};

class ProgramSignal : public ProgramEnd, public ::testing::WithParamInterface<StopSignal> {};

// The system's request to stop (a logout, Ctrl+C) saves what the player changed, as the
// window's close button does, and ends with the usual status.
TEST_P(ProgramSignal, SavesAsTheWindowsCloseDoes) {
  fs::path script = Write("volume.script",
                          "4.0 click Options\n"
                          "5.5 click SFX_ArrowLeft\n");
  fs::path trace = dir_ / "trace.jsonl";
  pid_t pid = Start({"--headless", "--seconds", "1000000", "--data-dir", Data(), "--script",
                     script.string(), "--trace", trace.string()});
  ASSERT_GT(pid, 0);
  // The volume is changed in memory; the options panel is still open, so nothing saved it yet.
  const bool changed = WaitFor(
      [&] {
        for (const auto& b : EventsOf(TraceOf(trace), "button")) {
          if (b.value("name", "") == "SFX_ArrowLeft") return true;
        }
        return false;
      },
      60.0);
  kill(pid, GetParam().number);
  Finished run = Wait(pid);
  ASSERT_TRUE(changed) << "the script never reached the volume arrow\n" << run.output;
  ASSERT_TRUE(run.exited) << GetParam().name << " ended the program by signal " << run.signal;
  EXPECT_EQ(run.status, 0) << run.output;

  std::vector<nlohmann::json> events = TraceOf(trace);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().value("event", ""), "quit");
  kel::SaveFileLibrary files(Data());
  auto volume = files.LoadFloat("dat01.kelvane", "dat08");
  ASSERT_TRUE(volume);
  EXPECT_FLOAT_EQ(volume.value, 0.9f) << "the change made before the signal was not saved";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignal,
                         ::testing::Values(StopSignal{SIGTERM, "SIGTERM"},
                                           StopSignal{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trace or a picture that could not be written in full is a failed run, not a quiet one.
TEST_F(ProgramEnd, OutputsThatCannotBeWrittenFailTheRun) {
  const std::string full = "/dev/full";
  ASSERT_TRUE(fs::exists(full));
  Finished trace = Run({"--headless", "--frames", "30", "--data-dir", Data(), "--trace", full});
  EXPECT_EQ(trace.status, 1) << trace.output;
  EXPECT_NE(trace.output.find("--trace"), std::string::npos) << trace.output;
  EXPECT_NE(trace.output.find(std::strerror(ENOSPC)), std::string::npos) << trace.output;

  Finished shot =
      Run({"--headless", "--frames", "30", "--data-dir", Data(), "--screenshot", "0.1:" + full});
  EXPECT_EQ(shot.status, 1) << shot.output;
  EXPECT_NE(shot.output.find("--screenshot"), std::string::npos) << shot.output;
}

TEST_F(ProgramEnd, AFullDiskLeavesNoCutPictureAndFailsTheRun) {
  kel::test::SmallDisk disk(dir_ / "small", "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();
  disk.Fill();
  const fs::path shot = dir_ / "small" / "shot.png";
  const fs::path trace = dir_ / "small" / "trace.jsonl";
  Finished run = Run({"--headless", "--frames", "30", "--data-dir", Data(), "--screenshot",
                      "0.1:" + shot.string(), "--trace", trace.string()});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("--screenshot"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--trace"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(shot)) << "a picture cut short was left behind";
}

// Bounds that are not numbers are refused before anything runs (guarded by --frames, so that a
// program that takes them still stops).
TEST_F(ProgramEnd, BoundsThatAreNotNumbersAreRefused) {
  for (const char* option : {"--seconds", "--dt"}) {
    Finished run = Run({"--headless", "--frames", "3", "--data-dir", Data(), option, "nan"});
    EXPECT_EQ(run.status, 2) << option << ": " << run.output;
    EXPECT_NE(run.output.find(option), std::string::npos) << run.output;
  }
  EXPECT_FALSE(fs::exists(dir_ / "data" / "dat01.kelvane"));
}

}  // namespace
}  // namespace program_test
