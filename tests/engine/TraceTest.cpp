// The event trace: every line carries t, frame and event beside its own fields, and is one JSON
// object per line in the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Scene.h"
#include "engine/Trace.h"

namespace {

class Reporter : public kel::Script<Reporter> {
 public:
  void Update() override { scene().trace().Event("spawn", {{"what", "Enemy01"}}); }
};

TEST(TraceTest, LinesCarryTheFrameClock) {
  kel::Scene scene;
  scene.trace().KeepInMemory(true);
  scene.time().ForceFrameTime(0.25f);
  scene.Create("r").Add<Reporter>();
  for (int i = 0; i < 3; ++i) scene.Tick(0.25f);

  const auto& events = scene.trace().events();
  ASSERT_EQ(events.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["event"], "spawn");
    EXPECT_EQ(events[i]["what"], "Enemy01");
    EXPECT_EQ(events[i]["frame"], i);
    EXPECT_DOUBLE_EQ(events[i]["t"].get<double>(), 0.25 * i);
  }
}

TEST(TraceTest, EventsBeforeAClockCarryZeros) {
  kel::Trace trace;
  trace.KeepInMemory(true);
  trace.Event("start");
  ASSERT_EQ(trace.events().size(), 1u);
  EXPECT_EQ(trace.events()[0], (nlohmann::json{{"t", 0.0}, {"frame", 0}, {"event", "start"}}));
}

TEST(TraceTest, FieldsNeverReplaceTheClockOrTheKind) {
  kel::Scene scene;
  scene.trace().KeepInMemory(true);
  scene.Tick(0.25f);
  scene.Tick(0.25f);
  scene.trace().Event("sound", {{"t", 99}, {"frame", -1}, {"event", "other"}, {"clip", "bing"}});
  const nlohmann::json& e = scene.trace().events().at(0);
  EXPECT_EQ(e["event"], "sound");
  EXPECT_EQ(e["frame"], 1);
  EXPECT_DOUBLE_EQ(e["t"].get<double>(), 0.25);
  EXPECT_EQ(e["clip"], "bing");
}

TEST(TraceTest, AnOffTraceKeepsNothing) {
  kel::Trace trace;
  EXPECT_FALSE(trace.enabled());
  trace.Event("quit");
  EXPECT_TRUE(trace.events().empty());
}

TEST(TraceTest, EventsOfPicksOneKind) {
  kel::Trace trace;
  trace.KeepInMemory(true);
  trace.Event("spawn", {{"n", 1}});
  trace.Event("button", {{"name", "MainPlayButton"}});
  trace.Event("spawn", {{"n", 2}});
  auto spawns = trace.EventsOf("spawn");
  ASSERT_EQ(spawns.size(), 2u);
  EXPECT_EQ(spawns[0]["n"], 1);
  EXPECT_EQ(spawns[1]["n"], 2);
  EXPECT_TRUE(trace.EventsOf("quit").empty());
  trace.Clear();
  EXPECT_TRUE(trace.events().empty());
}

TEST(TraceTest, TheFileHasOneJsonObjectPerLine) {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kelvane-trace-" + std::to_string(::getpid()));
  {
    kel::Scene scene;
    ASSERT_TRUE(scene.trace().OpenFile(path.string()));
    EXPECT_TRUE(scene.trace().enabled());
    scene.Tick(0.1f);
    scene.trace().Event("button", {{"name", "Options"}});
    // Bad text (not UTF-8) must not throw out of the trace.
    scene.trace().Event("text", {{"typed", std::string("\xff\xfe", 2)}});
    scene.trace().Event("quit");
    scene.trace().Flush();
  }
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "button");
  EXPECT_EQ(lines[0]["name"], "Options");
  EXPECT_EQ(lines[1]["event"], "text");
  EXPECT_EQ(lines[2]["event"], "quit");
  for (const auto& l : lines) {
    EXPECT_TRUE(l.contains("t"));
    EXPECT_TRUE(l.contains("frame"));
  }
}

TEST(TraceTest, ASceneCanWriteToAnotherTraceOnItsOwnClock) {
  kel::Trace shared;
  shared.KeepInMemory(true);
  kel::Scene scene;
  scene.SetTrace(&shared);
  scene.Tick(0.2f);
  scene.Tick(0.2f);
  scene.trace().Event("a");
  ASSERT_EQ(shared.events().size(), 1u);
  EXPECT_EQ(shared.events()[0]["frame"], 1);
  EXPECT_NEAR(shared.events()[0]["t"].get<double>(), 0.2, 1e-6);
  scene.SetTrace(nullptr);
  scene.trace().Event("b");
  EXPECT_EQ(shared.events().size(), 1u);
}

}  // namespace
