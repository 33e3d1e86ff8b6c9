#include "progress/SaveManager.h"

#include "engine/Trace.h"
#include "tests/progress/SaveStoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace kel::test {
namespace {

using namespace std::string_literals;
using S = SaveManager;
namespace fs = std::filesystem;

// The file's fields by tag, as the game's save format assigns them.
struct Stored {
  int n;
  int* i;
  float* f;
};
const Stored kStored[] = {
    {1, &S::verticalSync, nullptr}, {2, &S::windowedMode, nullptr},   {3, &S::language, nullptr},
    {4, &S::timesOpened, nullptr},  {5, &S::gamesPlayed, nullptr},    {6, &S::totalPoints, nullptr},
    {7, &S::bestScore, nullptr},    {8, nullptr, &S::audioVolume},    {9, nullptr, &S::musicVolume},
    {10, &S::vibrate, nullptr},     {11, &S::currentPlanet, nullptr}, {12, &S::planet01, nullptr},
    {13, &S::planet02, nullptr},    {14, &S::planet03, nullptr},      {15, &S::planet04, nullptr},
    {16, &S::planet05, nullptr},    {17, &S::planet06, nullptr},      {18, &S::planet07, nullptr},
    {19, &S::planet08, nullptr},    {20, &S::planet09, nullptr},      {21, &S::planet10, nullptr},
    {22, &S::planet11, nullptr},    {23, &S::planet12, nullptr},      {24, &S::planet13, nullptr},
    {25, &S::planet14, nullptr},    {26, &S::planet15, nullptr},      {27, &S::nearMisses, nullptr},
    {28, &S::planet16, nullptr},    {29, &S::planet17, nullptr},      {30, &S::planet18, nullptr},
    {31, &S::planet19, nullptr},    {32, &S::planet20, nullptr},      {33, &S::planet21, nullptr},
};
int* const kDc[] = {
    &S::planet02dc, &S::planet03dc, &S::planet04dc, &S::planet05dc, &S::planet06dc,
    &S::planet07dc, &S::planet08dc, &S::planet09dc, &S::planet10dc, &S::planet11dc,
    &S::planet12dc, &S::planet13dc, &S::planet14dc, &S::planet15dc, &S::planet16dc,
    &S::planet17dc, &S::planet18dc, &S::planet19dc, &S::planet20dc, &S::planet21dc,
};

using Values = std::map<int, SaveValue>;

SaveValue DefaultOf(int n) {
  if (n == 8 || n == 9) return 1.0f;
  return n == 11 || n == 12 ? 1 : 0;
}

// A player's progress in which no value is a default.
Values PlayerValues() {
  Values v;
  for (int n = 1; n <= 33; ++n) v[n] = 1;
  v[3] = 4;
  v[4] = 9;
  v[5] = 3;
  v[6] = 250;
  v[7] = 12;
  v[8] = 0.5f;
  v[9] = 0.3f;
  v[11] = 5;
  v[27] = 6;
  return v;
}

std::string Entry(int n, SaveValue v) {
  if (const auto* f = std::get_if<float>(&v)) return FloatEntry(Tag(n), *f);
  return IntEntry(Tag(n), std::get<std::int32_t>(v));
}

// The entries in the order the game leaves them, "dat33" first.
std::string FileOf(const Values& values) {
  std::string out;
  for (auto it = values.rbegin(); it != values.rend(); ++it) out += Entry(it->first, it->second);
  return out;
}

SaveValue FieldOf(const Stored& s) {
  if (s.f) return *s.f;
  return *s.i;
}

std::string Show(SaveValue v) {
  if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f) + "f";
  return std::to_string(std::get<std::int32_t>(v));
}

nlohmann::json Dump() {
  return StateRegistry::DumpAll()["SaveManager"];
}

PreferenceValues FirstTimeOnly() {
  return {{"FirstTime", 1}};
}

class SaveManagerTest : public SaveStoreFixture {};

TEST_F(SaveManagerTest, FirstStartWritesTheDefaultsAndEveryKey) {
  S::LoadData();
  std::string expected;
  for (int n = 33; n >= 1; --n) expected += Entry(n, DefaultOf(n));
  ASSERT_EQ(SaveBytes().size(), 693u);
  EXPECT_EQ(SaveBytes(), expected);

  PreferenceValues keys = {{"FirstTime", 1},
                           {"resolutionCustom", -1},
                           {"customControls", 0},
                           {"customButton01", "None"s},
                           {"customButtonAxis01", ""s},
                           {"AudioEnabled", 1},
                           {"MusicEnabled", 1},
                           {"StarsOn", 1},
                           {"reduceMotion", 0}};
  for (int n = 2; n <= 15; ++n) keys.emplace("planet" + Tag(n).substr(3) + "dc", 0);
  EXPECT_EQ(PreferenceStore(dir.path()).values(), keys);

  // The menu's start sequence counts the start and saves; the next run sees it.
  S::timesOpened += 1;
  S::SaveData();
  Restart();
  S::LoadData();
  EXPECT_EQ(S::timesOpened, 1);
}

TEST_F(SaveManagerTest, EveryStoredFieldSurvivesARestart) {
  S::LoadData();
  for (const auto& s : kStored) {
    if (s.f) {
      *s.f = 0.1f * static_cast<float>(s.n - 5);
    } else {
      *s.i = 100 + s.n;
    }
  }
  S::language = 25;
  S::currentPlanet = 21;
  S::resolutionCustom = 3;
  S::starsOn = 0;
  S::customControls = 1;
  S::customButton01 = static_cast<KeyCode>(375);  // Joystick2Button5
  S::customButtonAxis01 = "Joystick Vertical";
  S::audioEnabled = 0;
  S::musicEnabled = 0;
  for (int i = 0; i < 20; ++i) *kDc[i] = 40 + i;
  nlohmann::json expected = Dump();
  // Written but never read back, and counters that only live for one run.
  expected["resolutionCustom"] = -1;
  for (int n = 16; n <= 21; ++n) expected["planet" + std::to_string(n) + "dc"] = 0;

  S::SaveData();
  EXPECT_FALSE(S::LastSaveFailed());
  Restart();
  S::LoadData();
  EXPECT_EQ(Dump(), expected);
}

TEST_F(SaveManagerTest, AHandBuiltFileLoadsInAnyOrderWithoutItsOptionalEntries) {
  Values values = PlayerValues();
  std::string file;
  // Odd tags forwards, then even tags backwards, and nothing past "dat26".
  for (int n = 1; n <= 26; n += 2) file += Entry(n, values[n]);
  for (int n = 26; n >= 2; n -= 2) file += Entry(n, values[n]);
  WriteSave(file);
  WritePrefs(FirstTimeOnly());
  Restart();
  LogCapture log;
  S::LoadData();
  for (const auto& s : kStored) {
    SCOPED_TRACE(Tag(s.n));
    EXPECT_EQ(FieldOf(s), s.n <= 26 ? values[s.n] : DefaultOf(s.n));
  }
  EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(SaveManagerTest, OptionalEntriesAreReadOnlyWhenTheirMarkerTagIsThere) {
  struct Case {
    const char* name;
    std::vector<int> present;  // besides "dat01" ... "dat26"
    std::vector<int> read;
  };
  const Case cases[] = {
      {"all", {27, 28, 29, 30, 31, 32, 33}, {27, 28, 29, 30, 31, 32, 33}},
      {"no dat29", {27, 28, 30, 31, 32, 33}, {27, 28, 33}},
      {"only dat33", {33}, {33}},
      {"only dat28", {28}, {28}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Values values = PlayerValues();
    Values inFile;
    for (int n = 1; n <= 26; ++n) inFile[n] = values[n];
    for (int n : c.present) inFile[n] = values[n];
    WriteSave(FileOf(inFile));
    WritePrefs(FirstTimeOnly());
    Restart();
    S::LoadData();
    for (int n = 27; n <= 33; ++n) {
      const bool read = std::find(c.read.begin(), c.read.end(), n) != c.read.end();
      EXPECT_EQ(FieldOf(kStored[n - 1]), read ? values[n] : DefaultOf(n)) << Tag(n);
    }
  }
}

TEST_F(SaveManagerTest, WithoutAFileTheDefaultsAreWrittenAndThePreferencesStillRead) {
  WritePrefs({{"FirstTime", 1}, {"customControls", 1}, {"MusicEnabled", 1}, {"planet07dc", 3}});
  Restart();
  S::LoadData();
  std::string defaults;
  for (int n = 33; n >= 1; --n) defaults += Entry(n, DefaultOf(n));
  EXPECT_EQ(SaveBytes(), defaults);
  EXPECT_EQ(S::customControls, 1);
  EXPECT_EQ(S::musicEnabled, 1);
  EXPECT_EQ(S::planet07dc, 3);
  // Absent keys take the key table's values, not the field defaults.
  EXPECT_EQ(static_cast<int>(S::customButton01), 509);
  EXPECT_EQ(S::audioEnabled, 0);
  EXPECT_EQ(S::starsOn, 0);
  EXPECT_EQ(S::customButtonAxis01, "");
  EXPECT_EQ(S::resolutionCustom, -1);
}

TEST_F(SaveManagerTest, WhatIsNotSavedIsLostAtTheNextStart) {
  S::LoadData();
  S::totalPoints += 50;
  S::resolutionCustom = 3;
  Restart();
  S::LoadData();
  EXPECT_EQ(S::totalPoints, 0);
  EXPECT_EQ(S::resolutionCustom, -1);
}

TEST_F(SaveManagerTest, HardSaveIsOneReplaceWithTheBytesOfThirtyThreeWrites) {
  const std::string foreign = ForeignEntry("zz") + IntEntry("dat05", 3) + EncipheredEntry("yy");
  TempFolder single;
  WriteBytes(single / S::kSaveFile, foreign);
  WriteSave(foreign);
  S::bestScore = 17;
  S::musicVolume = 0.7f;

  Trace& trace = Trace::Global();
  trace.KeepInMemory(true);
  trace.Clear();
  S::HardSaveData();
  const auto writes = trace.EventsOf("save_file_write");
  trace.KeepInMemory(false);
  trace.Clear();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["tags"].size(), 33u);

  SaveFileLibrary one(single.path());
  for (const auto& s : kStored) {
    if (s.f) {
      ASSERT_TRUE(one.SaveFloat(S::kSaveFile, Tag(s.n), *s.f));
    } else {
      ASSERT_TRUE(one.SaveInt(S::kSaveFile, Tag(s.n), *s.i));
    }
  }
  EXPECT_EQ(SaveBytes(), ReadBytes(single / S::kSaveFile));

  Values now;
  for (const auto& s : kStored) now[s.n] = FieldOf(s);
  EXPECT_EQ(SaveBytes(), FileOf(now) + ForeignEntry("zz") + EncipheredEntry("yy"));
}

// The reduced-motion switch is a preference key: it comes back after a restart, and the save
// file stays byte for byte what it was.
TEST_F(SaveManagerTest, ReducedMotionSurvivesARestartOutsideTheSaveFile) {
  S::LoadData();
  const std::string before = SaveBytes();
  S::reduceMotion = 1;
  S::SaveData();
  EXPECT_EQ(SaveBytes(), before);
  EXPECT_EQ(PreferenceStore(dir.path()).values().at("reduceMotion"), PreferenceValue(1));
  Restart();
  S::LoadData();
  EXPECT_EQ(S::reduceMotion, 1);
  S::reduceMotion = 0;
  S::SaveData();
  Restart();
  S::LoadData();
  EXPECT_EQ(S::reduceMotion, 0);
}

TEST_F(SaveManagerTest, AFileWithoutTheFirstStartMarkerKeepsItsProgress) {
  const Values values = PlayerValues();
  WriteSave(FileOf(values));
  WritePrefs({{"customControls", 1}, {"StarsOn", 0}});
  Restart();
  LogCapture log;
  S::LoadData();
  for (const auto& s : kStored) EXPECT_EQ(FieldOf(s), values.at(s.n)) << Tag(s.n);
  EXPECT_EQ(S::customControls, 0);
  EXPECT_EQ(S::starsOn, 1);
  EXPECT_TRUE(log.Has("first-start marker")) << log.All();

  // Saved at once: the next start is an ordinary one with the same progress.
  EXPECT_EQ(SaveBytes(), FileOf(values));
  Restart();
  S::LoadData();
  EXPECT_EQ(S::bestScore, 12);
  EXPECT_TRUE(prefs->HasKey("FirstTime"));
}

// A file that cannot be read in full loads what it can, logs one line, and is kept aside
// before the next save mends it.
TEST_F(SaveManagerTest, ADamagedFileLoadsWhatItCanAndIsKeptAside) {
  const Values values = PlayerValues();
  auto with = [&](int n, const std::string& entry) {
    std::string out;
    for (int t = 33; t >= 1; --t) out += t == n ? entry : Entry(t, values.at(t));
    return out;
  };
  auto without = [&](int n) { return with(n, ""); };
  const std::string full = FileOf(values);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> unread;  // every other tag reads the player's value
    const char* logPart;
  };
  std::vector<int> all;
  for (int n = 1; n <= 33; ++n) all.push_back(n);
  std::vector<int> cutOff;  // a cut at byte 400 ends inside "dat14"
  for (int n = 1; n <= 14; ++n) cutOff.push_back(n);
  const Case cases[] = {
      {"language too high", with(3, IntEntry("dat03", 26)), {3}, "outside 0-25"},
      {"language negative", with(3, IntEntry("dat03", -1)), {3}, "outside 0-25"},
      {"planet zero", with(11, IntEntry("dat11", 0)), {11}, "outside 1-21"},
      {"planet too high", with(11, IntEntry("dat11", 22)), {11}, "outside 1-21"},
      {"volume too high", with(8, FloatEntry("dat08", 3.0f)), {8}, "outside 0-1"},
      {"volume not a number",
       with(9, FloatEntry("dat09", std::numeric_limits<float>::quiet_NaN())),
       {9},
       "outside 0-1"},
      {"volume stored as int", with(8, IntEntry("dat08", 1)), {8}, "dat08 wrong type"},
      {"count stored as float", with(6, FloatEntry("dat06", 250.0f)), {6}, "dat06 wrong type"},
      {"enciphered entry", with(5, EncipheredEntry("dat05")), {5}, "dat05 damaged"},
      {"required entry missing", without(5), {5}, "dat05 missing"},
      {"cut inside an entry", full.substr(0, 400), cutOff, "cut off at byte 399"},
      {"junk after the entries", full + "\x01\x02junk", {}, "no entry marker"},
      {"not a save file at all", "hello, I am a text file\n", all, "no entry marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteBytes(folder / S::kSaveFile, c.bytes);
    WriteBytes(folder / PreferenceStore::kFileName, SerialisePreferences(FirstTimeOnly()));
    RestartIn(folder.path());
    LogCapture log;
    S::LoadData();
    for (const auto& s : kStored) {
      const bool unread = std::find(c.unread.begin(), c.unread.end(), s.n) != c.unread.end();
      EXPECT_EQ(FieldOf(s), unread ? DefaultOf(s.n) : values.at(s.n))
          << Tag(s.n) << " is " << Show(FieldOf(s));
    }
    ASSERT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_TRUE(log.Has(c.logPart)) << log.All();
    EXPECT_TRUE(log.Has("dat01.kelvane.damaged-1")) << log.All();
    const fs::path copy = folder / (std::string(S::kSaveFile) + ".damaged-1");
    EXPECT_EQ(ReadBytes(copy), c.bytes);

    S::SaveData();
    EXPECT_FALSE(S::LastSaveFailed());
    EXPECT_EQ(ReadBytes(folder / S::kSaveFile).size(), 693u);
    EXPECT_EQ(ReadBytes(copy), c.bytes);
    // Mended: the next start reads it cleanly and keeps no further copy.
    RestartIn(folder.path());
    LogCapture quiet;
    S::LoadData();
    EXPECT_TRUE(quiet.lines.empty()) << quiet.All();
    EXPECT_FALSE(fs::exists(folder / (std::string(S::kSaveFile) + ".damaged-2")));
  }
}

TEST_F(SaveManagerTest, PreferencesThatCannotBeReadKeepTheirValues) {
  struct Case {
    const char* name;
    PreferenceValues prefs;
    const char* logPart;
  };
  const Case cases[] = {
      {"unknown key name", {{"customButton01", "Banana"s}}, "names no key"},
      {"key name in lower case", {{"customButton01", "space"s}}, "names no key"},
      {"key name as a number", {{"customButton01", 32}}, "customButton01 holds a number"},
      {"switch as text", {{"customControls", "1"s}, {"AudioEnabled", "on"s}}, "holds text"},
      {"axis as a number", {{"customButtonAxis01", 3}}, "customButtonAxis01 holds a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreferenceValues stored = c.prefs;
    stored["FirstTime"] = 1;
    WritePrefs(stored);
    WriteSave(FileOf(PlayerValues()));
    Restart();
    LogCapture log;
    S::LoadData();
    EXPECT_EQ(S::customButton01,
              c.prefs.count("customButton01") ? KeyCode::None : KeyCode::Joystick8Button19);
    EXPECT_EQ(S::customControls, 0);
    EXPECT_EQ(S::audioEnabled, 0 + (c.prefs.count("AudioEnabled") ? 1 : 0));
    EXPECT_EQ(S::customButtonAxis01, "");
    EXPECT_EQ(S::bestScore, 12);
    EXPECT_TRUE(log.Has(c.logPart)) << log.All();
  }
}

TEST_F(SaveManagerTest, WithoutStoresNothingHappensAndOneLineIsLogged) {
  S::ResetStatics();
  LogCapture log;
  S::bestScore = 5;
  S::LoadData();
  S::SaveData();
  S::HardSaveData();
  S::LoadData();
  EXPECT_EQ(S::bestScore, 5);
  EXPECT_TRUE(S::LastSaveFailed());
  EXPECT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(SaveManagerTest, TheDumpNamesEveryFieldAndResetRestoresTheDefaults) {
  const nlohmann::json defaults = nlohmann::json::parse(R"({
    "verticalSync": 0, "windowedMode": 0, "resolutionCustom": -1, "starsOn": 1,
    "customControls": 0, "customButton01": "None", "customButtonAxis01": "", "language": 0,
    "timesOpened": 0, "gamesPlayed": 0, "totalPoints": 0, "bestScore": 0, "vibrate": 0,
    "reduceMotion": 0,
    "currentPlanet": 1,
    "planet01": 1, "planet02": 0, "planet03": 0, "planet04": 0, "planet05": 0, "planet06": 0,
    "planet07": 0, "planet08": 0, "planet09": 0, "planet10": 0, "planet11": 0, "planet12": 0,
    "planet13": 0, "planet14": 0, "planet15": 0, "planet16": 0, "planet17": 0, "planet18": 0,
    "planet19": 0, "planet20": 0, "planet21": 0,
    "planet02dc": 0, "planet03dc": 0, "planet04dc": 0, "planet05dc": 0, "planet06dc": 0,
    "planet07dc": 0, "planet08dc": 0, "planet09dc": 0, "planet10dc": 0, "planet11dc": 0,
    "planet12dc": 0, "planet13dc": 0, "planet14dc": 0, "planet15dc": 0, "planet16dc": 0,
    "planet17dc": 0, "planet18dc": 0, "planet19dc": 0, "planet20dc": 0, "planet21dc": 0,
    "audioEnabled": 1, "audioVolume": 1.0,
    "buttonPlayer": 0.75, "buttonPlayer2": 0.75, "buttonPlayer3": 0.75, "failPlayer": 1.0,
    "enemyExplodePlayer01": 0.85, "enemyExplodePlayer02": 0.85, "enemyExplodePlayer03": 0.85,
    "whooshPlayer": 0.15, "bingPlayer1": 0.75, "bingPlayer2": 0.75, "bingPlayer3": 0.75,
    "bongPlayer1": 0.75, "bongPlayer2": 0.75, "bongPlayer3": 0.75, "shrinkPopPlayer": 0.9,
    "expandContractPlayer": 1.0, "reversePlayer": 0.4, "suckedInPlayer01": 0.18,
    "suckedInPlayer02": 0.18, "suckedInPlayer03": 0.18, "buyPlayer": 0.75,
    "musicEnabled": 1, "musicVolume": 1.0, "gameMusicPlayer": 0.4, "nearMisses": 0
  })");
  EXPECT_EQ(Dump(), defaults);

  for (const auto& s : kStored) {
    if (s.f) {
      *s.f = 0.25f;
    } else {
      *s.i = 77;
    }
  }
  for (int* dc : kDc) *dc = 5;
  S::customButton01 = KeyCode::Joystick8Button19;
  S::customButtonAxis01 = "JoyAxis3";
  S::whooshPlayer = 0.5f;
  EXPECT_EQ(Dump()["customButton01"], "Joystick8Button19");
  S::customButton01 = static_cast<KeyCode>(314);
  EXPECT_EQ(Dump()["customButton01"], 314);
  EXPECT_EQ(Dump()["whooshPlayer"], 0.5);

  S::ResetStatics();
  EXPECT_EQ(Dump(), defaults);
}

// Every prefix of the game's file and the file with any one byte flipped: the load never
// crashes, and each field holds the player's value, its default, or (for the one entry the flip
// touched) any value the rest of the game can use.
TEST_F(SaveManagerTest, EveryCutAndEveryFlippedByteLoads) {
  const Values values = PlayerValues();
  const std::string full = FileOf(values);
  ASSERT_EQ(full.size(), 693u);
  std::vector<std::pair<std::string, int>> inputs;  // bytes, tag the change touched (0: none)
  for (std::size_t cut = 0; cut < full.size(); ++cut) inputs.emplace_back(full.substr(0, cut), 0);
  for (std::size_t at = 0; at < full.size(); ++at) {
    std::string flipped = full;
    flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
    inputs.emplace_back(flipped, 33 - static_cast<int>(at / 21));
  }
  TempFolder folder;
  LogCapture log;
  for (const auto& [bytes, touched] : inputs) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path(), ec);
    WriteBytes(folder / S::kSaveFile, bytes);
    WriteBytes(folder / PreferenceStore::kFileName, SerialisePreferences(FirstTimeOnly()));
    RestartIn(folder.path());
    S::LoadData();
    for (const auto& s : kStored) {
      if (s.n == touched) continue;
      const SaveValue now = FieldOf(s);
      ASSERT_TRUE(now == values.at(s.n) || now == DefaultOf(s.n))
          << Tag(s.n) << " is " << Show(now) << " after " << bytes.size() << " bytes, touched "
          << touched;
    }
    ASSERT_GE(S::language, 0);
    ASSERT_LE(S::language, 25);
    ASSERT_GE(S::currentPlanet, 1);
    ASSERT_LE(S::currentPlanet, 21);
    ASSERT_TRUE(S::audioVolume >= 0.0f && S::audioVolume <= 1.0f);
    ASSERT_TRUE(S::musicVolume >= 0.0f && S::musicVolume <= 1.0f);
  }
}

}  // namespace
}  // namespace kel::test
