// The replay file: what goes in comes out bit for bit, and bytes that are not a whole replay of
// this format are refused, never half-read.
#include "engine/Replay.h"

#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kel {
namespace {

namespace fs = std::filesystem;

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// Every kind of event, each with the fields its backend fills, some with values a careless
// encoding would round or drop (negative zero, a tiny axis value, a high key code).
std::vector<InputEvent> AllKindsOfEvent() {
  std::vector<InputEvent> events;
  InputEvent key = Event(InputEvent::Kind::KeyDown);
  key.key = KeyCode::Space;
  events.push_back(key);
  key.kind = InputEvent::Kind::KeyUp;
  key.key = static_cast<KeyCode>(1073741906);  // beyond the table: kept as it came
  events.push_back(key);
  InputEvent mouse = Event(InputEvent::Kind::MouseDown);
  mouse.button = 2;
  mouse.position = {640.25f, -0.0f};
  events.push_back(mouse);
  mouse.kind = InputEvent::Kind::MouseMove;
  mouse.button = 0;
  mouse.position = {1e-7f, 719.999f};
  events.push_back(mouse);
  InputEvent touch = Event(InputEvent::Kind::TouchMove);
  touch.finger = 3;
  touch.position = {12.5f, 30.0f};
  events.push_back(touch);
  InputEvent pad = Event(InputEvent::Kind::ButtonDown);
  pad.name = "Start Button";
  pad.controller = 0;
  events.push_back(pad);
  InputEvent axis = Event(InputEvent::Kind::Axis);
  axis.name = "Joystick Vertical";
  axis.value = -0.3333333f;
  events.push_back(axis);
  InputEvent text = Event(InputEvent::Kind::Text);
  text.name = "\xc3\xa9t\xc3\xa9";
  events.push_back(text);
  events.push_back(Event(InputEvent::Kind::ControllerAdded));
  events.push_back(Event(InputEvent::Kind::ControllerRemoved));
  return events;
}

void ExpectSameEvent(const InputEvent& a, const InputEvent& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.button, b.button);
  EXPECT_EQ(a.finger, b.finger);
  EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(std::memcmp(&a.value, &b.value, sizeof a.value), 0);
  EXPECT_EQ(a.controller, b.controller);
}

// A run of about two seconds: a real clock's uneven frames, a fixed stretch, a resize and input.
Replay SampleReplay() {
  ReplayRecorder recorder(
      42, "1.0.0", {{"prefs.json", "{\"k\":1}"}, {"dat01.kelvane", std::string("\x7e\0", 2)}});
  const std::vector<InputEvent> all = AllKindsOfEvent();
  for (int frame = 0; frame < 120; ++frame) {
    float dt = frame < 40 ? 0.0166f + 0.0001f * static_cast<float>(frame % 7) : 1.0f / 60.0f;
    glm::ivec2 screen = frame < 90 ? glm::ivec2(1280, 720) : glm::ivec2(1920, 1080);
    std::vector<InputEvent> events;
    if (frame % 10 == 3) events.push_back(all[static_cast<size_t>(frame / 10) % all.size()]);
    if (frame == 100) events = all;
    recorder.AddFrame(dt, screen, events);
  }
  recorder.replay().watchFrom = 30;
  return recorder.replay();
}

TEST(ReplayFile, GivesBackEveryFrameExactly) {
  const Replay original = SampleReplay();
  ReplayRead read = DecodeReplay(EncodeReplay(original));
  ASSERT_TRUE(read.replay) << read.error;
  const Replay& back = *read.replay;
  EXPECT_EQ(back.seed, std::optional<std::uint64_t>(42));
  EXPECT_EQ(back.programVersion, "1.0.0");
  EXPECT_EQ(back.watchFrom, 30u);
  EXPECT_EQ(back.stores, original.stores);
  ASSERT_EQ(back.frameCount, 120u);

  ReplayPlayer expected(original), played(back);
  for (int frame = 0; frame < 120; ++frame) {
    SCOPED_TRACE(frame);
    ReplayPlayer::Frame a = expected.Next(), b = played.Next();
    EXPECT_EQ(std::memcmp(&a.frameTime, &b.frameTime, sizeof a.frameTime), 0);
    EXPECT_EQ(a.screen, b.screen);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) ExpectSameEvent(a.events[i], b.events[i]);
  }
  EXPECT_TRUE(played.finished());
}

TEST(ReplayFile, KeepsOnlyWhatChanges) {
  const Replay replay = SampleReplay();
  // The 80 fixed frames are one run; the screen changed twice (its first size, then once).
  EXPECT_EQ(replay.times.size(), 41u);
  EXPECT_EQ(replay.times.back().frames, 80u);
  EXPECT_EQ(replay.screens.size(), 2u);
  EXPECT_EQ(replay.input.size(), 13u);  // every tenth frame, and frame 100 with all kinds

  // An unseeded run stays unseeded: the game's own default seeds must not be replaced.
  ReplayRecorder unseeded(std::nullopt, "1.0.0", {});
  for (int i = 0; i < 3600; ++i) unseeded.AddFrame(1.0f / 60.0f, {1280, 720}, {});
  const std::string bytes = EncodeReplay(unseeded.replay());
  EXPECT_LT(bytes.size(), 64u) << "a minute of idle frames at a fixed time";
  ReplayRead read = DecodeReplay(bytes);
  ASSERT_TRUE(read.replay) << read.error;
  EXPECT_FALSE(read.replay->seed);
}

TEST(ReplayFile, RefusesEveryCutAndEveryFlippedByte) {
  const std::string bytes = EncodeReplay(SampleReplay());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    ReplayRead read = DecodeReplay(std::string_view(bytes).substr(0, cut));
    EXPECT_FALSE(read.replay) << "cut at " << cut;
    EXPECT_FALSE(read.error.empty());
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (unsigned char mask : {0x01, 0x80, 0xFF}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ mask);
      EXPECT_FALSE(DecodeReplay(damaged).replay) << "byte " << at << " ^ " << int(mask);
    }
  }
  EXPECT_FALSE(DecodeReplay(bytes + "x").replay);
}

// With a checksum that matches, the decoder itself must still refuse what the game could not
// have recorded (the checksum is recomputed so the fault reaches it).
TEST(ReplayFile, RefusesWhatNoRunCouldHaveRecorded) {
  auto sealed = [](const Replay& r) {
    std::string bytes = EncodeReplay(r);
    return bytes;
  };
  struct Case {
    const char* what;
    void (*spoil)(Replay&);
  };
  const Case cases[] = {
      {"a frame time beyond the clock's cap", [](Replay& r) { r.times[0].bits = 0x3F800000u; }},
      {"a negative frame time", [](Replay& r) { r.times[0].bits = 0xBC888889u; }},
      {"a frame time that is not a number", [](Replay& r) { r.times[0].bits = 0x7FC00000u; }},
      {"times for fewer frames than the run", [](Replay& r) { r.frameCount += 1; }},
      {"input past the last frame", [](Replay& r) { r.input.back().frame = r.frameCount + 5; }},
      {"input out of order", [](Replay& r) { std::swap(r.input[0], r.input[1]); }},
      {"a store name with a folder in it", [](Replay& r) { r.stores[0].name = "../prefs.json"; }},
      {"a watch point past the end", [](Replay& r) { r.watchFrom = r.frameCount + 1; }},
      {"an event of no kind the game has",
       [](Replay& r) { r.input[0].events[0].kind = static_cast<InputEvent::Kind>(77); }},
      {"a position that is not a number",
       [](Replay& r) { r.input[0].events[0].position.x = std::numeric_limits<float>::infinity(); }},
  };
  for (const Case& c : cases) {
    Replay replay = SampleReplay();
    c.spoil(replay);
    EXPECT_FALSE(DecodeReplay(sealed(replay)).replay) << c.what;
  }
  std::string foreign = "KLVRPLY\x1A";
  foreign += std::string(1, '\x03');  // a format from the future
  foreign += std::string(20, '\0');
  const std::uint32_t crc = ReplayChecksum(foreign);
  for (int i = 0; i < 4; ++i) foreign.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
  ReplayRead read = DecodeReplay(foreign);
  EXPECT_FALSE(read.replay);
  EXPECT_NE(read.error.find("format 3"), std::string::npos) << read.error;
  EXPECT_EQ(DecodeReplay("\x7e\x05"
                         "dat01")
                .error,
            "not a Kelvane replay");
}

TEST(ReplayFile, SavesLikeTheSaveFileAndRefusesAnotherProgramsReplay) {
  test::TempFolder dir;
  const fs::path path = dir / "run.kelvane-replay";
  ASSERT_TRUE(SaveReplay(path, SampleReplay()));
  EXPECT_TRUE(test::TempFilesIn(dir.path()).empty());
  EXPECT_TRUE(LoadReplay(path, "1.0.0").replay);
  ReplayRead other = LoadReplay(path, "1.1.0");
  EXPECT_FALSE(other.replay);
  EXPECT_NE(other.error.find("1.0.0"), std::string::npos) << other.error;
  ReplayRead missing = LoadReplay(dir / "none", "1.0.0");
  EXPECT_FALSE(missing.replay);
  EXPECT_NE(missing.error.find("no such replay"), std::string::npos) << missing.error;
}

TEST(ReplayFile, TakesTheStoresAndPutsThemBackInAScratchFolder) {
  test::TempFolder data, scratch;
  test::WriteBytes(data / "prefs.json", "{\"a\":1}");
  test::WriteBytes(data / "dat01.kelvane", "save");
  test::WriteBytes(data / "games.json", "{}");
  // Not stores: a kept damaged copy, a controller table, a half-written save.
  test::WriteBytes(data / "dat01.kelvane.damaged-1", "old");
  test::WriteBytes(data / Replay::kBestRoundFile, "r");
  test::WriteBytes(data / "gamecontrollerdb.txt", "x");
  test::WriteBytes(data / "dat01.kelvane.tmp-1-1", "half");
  std::vector<ReplayStoreFile> stores = ReadReplayStores(data.path());
  ASSERT_EQ(stores.size(), 4u);
  // The kept best round is there only as a name: one recording must not carry the last.
  EXPECT_EQ(stores[0], (ReplayStoreFile{Replay::kBestRoundFile, ""}));
  EXPECT_EQ(stores[1].name, "dat01.kelvane");
  EXPECT_EQ(stores[2].name, "games.json");
  EXPECT_EQ(stores[3].name, "prefs.json");
  ASSERT_TRUE(WriteReplayStores(scratch.path(), stores));
  EXPECT_EQ(test::ReadBytes(scratch / "dat01.kelvane"), "save");
  EXPECT_EQ(test::ReadBytes(scratch / "prefs.json"), "{\"a\":1}");
}

TEST(ReplayFile, EveryKeptFuzzInputIsDecodedSafely) {
  const fs::path root = fs::path(KELVANE_SOURCE_DIR) / "fuzz/corpus/replay";
  int accepted = 0, seen = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    ++seen;
    ReplayRead read = DecodeReplay(test::ReadBytes(entry.path()));
    if (!read.replay) continue;
    ++accepted;
    EXPECT_EQ(EncodeReplay(*DecodeReplay(EncodeReplay(*read.replay)).replay),
              EncodeReplay(*read.replay))
        << entry.path();
  }
  EXPECT_GE(seen, 3);
  EXPECT_GE(accepted, 2) << "the corpus should hold sound replays to mutate";
}

}  // namespace
}  // namespace kel
