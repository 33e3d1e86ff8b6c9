// The audio manager: which source each sound goes to, with which clip, pitch and loudness, the
// turn-taking of the frequent sounds, the gates, the volume and music requests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "progress/SaveManager.h"
#include "round/PlayerActualScript.h"
#include "scene/sound/AudioScene.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"
#include "support/AudioFixture.h"

namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;

kel::AudioClipPtr TestClip(const std::string& name, double seconds) {
  return kel::AudioClip::Generate(name, seconds, 8000, [](double t) {
    return static_cast<float>(0.5 * std::sin(2.0 * 3.14159265 * 440.0 * t));
  });
}

// Short stand-ins named like the real clips, so the trace reads the same.
const scene::SoundBank& TestSounds() {
  static const scene::SoundBank bank = support::MakeSounds([](const std::string& name) {
    static const std::map<std::string, double> seconds = {
        {"menuClickClip", 0.1},  {"fail", 1.0},           {"music1", 4.0},
        {"bing", 1.5},           {"bong", 1.0},           {"shrinkPop", 0.2},
        {"expand", 2.0},         {"contract", 2.0},       {"enemyExplode01", 0.5},
        {"enemyExplode02", 1.0}, {"enemyExplode03", 0.7}, {"whoosh", 0.8},
        {"suckedIn", 0.9},       {"reverse", 1.0},        {"buyYes", 0.8},
        {"buyNo", 0.5},          {"closeCall", 0.7},      {"pointSound", 0.4}};
    return TestClip(name, seconds.at(name));
  });
  return bank;
}

const char* const kEffectSources[] = {
    "buttonPlayer",         "buttonPlayer2",        "buttonPlayer3",
    "FailPlayer",           "BingPlayer1",          "BongPlayer1",
    "BingPlayer2",          "BongPlayer2",          "BingPlayer3",
    "BongPlayer3",          "ShrinkPopPlayer",      "ExpandContractPlayer",
    "EnemyExplodePlayer01", "EnemyExplodePlayer02", "EnemyExplodePlayer03",
    "WhooshPlayer",         "ReversePlayer",        "SuckedInPlayer01",
    "SuckedInPlayer02",     "SuckedInPlayer03",     "BuyPlayer"};

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    kel::StateRegistry::ResetAll();
    scene.time().ForceFrameTime(kDt);
    scene.trace().KeepInMemory(true);
    manager = &support::AddAudioManager(scene, TestSounds());
  }

  // Runs the first frame (the manager's start) and forgets what it traced.
  void Begin() {
    Frame();
    scene.trace().Clear();
  }
  void Frame() { scene.Tick(kDt); }

  kel::AudioSource& Source(const std::string& name) {
    kel::AudioSource* source = support::SourceNamed(scene, name);
    EXPECT_NE(source, nullptr) << name;
    return *source;
  }
  std::vector<json> Sounds() { return support::SoundEvents(scene); }
  std::vector<json> Plays() { return support::PlayEvents(scene); }
  // "op source clip" for each sound event, to compare whole sequences.
  std::vector<std::string> Ops() {
    std::vector<std::string> ops;
    for (const json& e : Sounds()) {
      ops.push_back(e["op"].get<std::string>() + " " + e["source"].get<std::string>() + " " +
                    (e["clip"].is_null() ? "-" : e["clip"].get<std::string>()));
    }
    return ops;
  }

  kel::Scene scene;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, StartPublishesTheInstanceAndCopiesTheSwitches) {
  struct Case {
    int audio, music;
  };
  for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
    kel::StateRegistry::ResetAll();
    kel::Scene s;
    s.trace().KeepInMemory(true);
    scene::BuildAudioManager(s, TestSounds());
    SaveManager::audioEnabled = c.audio;
    SaveManager::musicEnabled = c.music;
    // Before its start there is no manager to ask, so a sound asked for then is not played.
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    EXPECT_EQ(kel::StateRegistry::DumpAll()["AudioManager"]["instance"], false);
    s.Tick(kDt);
    AudioManager* m = s.Find("AudioManager")->Get<AudioManager>();
    EXPECT_EQ(AudioManager::Instance(), m);
    EXPECT_EQ(kel::StateRegistry::DumpAll()["AudioManager"]["instance"], true);
    EXPECT_EQ(m->audioEnabled, c.audio == 1);
    EXPECT_EQ(m->musicEnabled, c.music == 1);
    // The clipless musicPlayer is started with the music on; the game music waits for the menus.
    std::vector<json> sounds = s.trace().EventsOf("sound");
    ASSERT_EQ(sounds.size(), c.music == 1 ? 1u : 0u) << c.audio << c.music;
    if (c.music == 1) {
      EXPECT_EQ(sounds[0]["op"], "play");
      EXPECT_EQ(sounds[0]["source"], "musicPlayer");
      EXPECT_TRUE(sounds[0]["clip"].is_null());
    }
  }
}

TEST_F(AudioManagerTest, TheInstanceGoesWithItsScene) {
  {
    kel::Scene s;
    scene::BuildAudioManager(s, TestSounds());
    s.Tick(kDt);
    ASSERT_NE(AudioManager::Instance(), nullptr);
  }
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  AudioManager::setVol = true;
  AudioManager::turnOffMusic = true;
  kel::StateRegistry::ResetAll();
  EXPECT_FALSE(AudioManager::setVol);
  EXPECT_FALSE(AudioManager::turnOffMusic);
}

TEST_F(AudioManagerTest, ClicksTakeTurnsOverTheThreeButtonSourcesAtARandomPitch) {
  Begin();
  for (int i = 0; i < 4; ++i) {
    kel::Random expected = scene.looks();
    manager->PlayMenuClick();
    EXPECT_EQ(manager->randPitch, expected.Range(0.6f, 0.75f)) << "drawn from the looks generator";
    EXPECT_GE(manager->randPitch, 0.6f);
    EXPECT_LE(manager->randPitch, 0.75f);
  }
  // No stop first: a click never cuts the one before on its source.
  EXPECT_EQ(Ops(), (std::vector<std::string>{
                       "play buttonPlayer menuClickClip", "play buttonPlayer2 menuClickClip",
                       "play buttonPlayer3 menuClickClip", "play buttonPlayer menuClickClip"}));
  EXPECT_EQ(manager->buttonRandomPlayer, 2);
  EXPECT_FLOAT_EQ(Source("buttonPlayer").pitch, manager->randPitch);
  EXPECT_NE(Source("buttonPlayer2").pitch, Source("buttonPlayer3").pitch);
  EXPECT_TRUE(Source("buttonPlayer3").isPlaying());
}

TEST_F(AudioManagerTest, WithEffectsOffClicksAndRingTonesStillTakeTheirTurns) {
  SaveManager::audioEnabled = 0;
  Begin();
  PlayerActualScript::BingPlayerPitch = 0.7f;
  for (int i = 0; i < 3; ++i) {
    float before = manager->randPitch;
    manager->PlayMenuClick();
    EXPECT_NE(manager->randPitch, before) << "the pitch is drawn anyway";
  }
  EXPECT_EQ(manager->buttonRandomPlayer, 1);
  manager->PlayBing();
  EXPECT_EQ(manager->bingPlay, 1.0f);
  for (const char* name : {"BingPlayer1", "BingPlayer2", "BingPlayer3"})
    EXPECT_FLOAT_EQ(Source(name).pitch, 0.7f) << name;
  manager->PlayBong();
  manager->PlayEnemyExplode();
  EXPECT_EQ(manager->bongPlay, 1.0f);
  EXPECT_EQ(manager->enemyExplodeRandPlayer, 1.0f);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(AudioManagerTest, RingTonesCutTheirSourceAndTakeTheGroupPitchFromTheRings) {
  Begin();
  const float pitches[] = {0.5f, 0.6f, 0.7f, 0.8f};
  for (float p : pitches) {
    if (p == 0.8f) {
      ASSERT_TRUE(Source("BingPlayer1").isPlaying());
      ASSERT_GT(Source("BingPlayer1").time(), 0.0);
    }
    PlayerActualScript::BingPlayerPitch = p;
    manager->PlayBing();
    if (p == 0.8f) {
      EXPECT_EQ(Source("BingPlayer1").time(), 0.0) << "started over from the top";
    }
    Frame();
  }
  std::vector<json> plays = Plays();
  ASSERT_EQ(plays.size(), 4u);
  const char* sources[] = {"BingPlayer1", "BingPlayer2", "BingPlayer3", "BingPlayer1"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plays[i]["source"], sources[i]);
    EXPECT_EQ(plays[i]["clip"], "bing");
    EXPECT_NEAR(plays[i]["pitch"].get<double>(), pitches[i], 1e-6);
  }
  // The whole group follows the last ring, so the two still ringing are bent with it.
  for (const char* name : {"BingPlayer1", "BingPlayer2", "BingPlayer3"})
    EXPECT_FLOAT_EQ(Source(name).pitch, 0.8f) << name;
  // Each bing stops its source first: the fourth found BingPlayer1 still ringing and cut it.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"stop BingPlayer1 -", "play BingPlayer1 bing",
                                             "stop BingPlayer2 -", "play BingPlayer2 bing",
                                             "stop BingPlayer3 -", "play BingPlayer3 bing",
                                             "stop BingPlayer1 bing", "play BingPlayer1 bing"}));

  scene.trace().Clear();
  PlayerActualScript::BongPlayerPitch = 0.4f;
  manager->PlayBong();
  manager->PlayBong();
  EXPECT_EQ(Ops(), (std::vector<std::string>{"stop BongPlayer1 -", "play BongPlayer1 bong",
                                             "stop BongPlayer2 -", "play BongPlayer2 bong"}));
  EXPECT_FLOAT_EQ(Source("BongPlayer3").pitch, 0.4f);
  EXPECT_EQ(manager->bongPlay, 2.0f);
}

TEST_F(AudioManagerTest, ExplosionsDrawOneOfTheFirstThreeClipsAndTakeTurns) {
  Begin();
  // A fourth clip is never drawn.
  manager->enemyExplode.push_back(TestClip("enemyExplode04", 0.5));
  std::set<int> drawn;
  for (int i = 0; i < 60; ++i) {
    kel::Random expected = scene.looks();
    manager->PlayEnemyExplode();
    EXPECT_EQ(manager->enemyExplodeRandSound, expected.Range(0, 3));
    drawn.insert(manager->enemyExplodeRandSound);
    json play = Plays().back();
    EXPECT_EQ(play["clip"], manager->enemyExplode[manager->enemyExplodeRandSound]->name());
    const char* sources[] = {"EnemyExplodePlayer01", "EnemyExplodePlayer02",
                             "EnemyExplodePlayer03"};
    EXPECT_EQ(play["source"], sources[i % 3]);
  }
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));

  // The gate tests the drawn clip: a missing one plays nothing, and the turn moves on anyway.
  manager->enemyExplode[1] = nullptr;
  manager->enemyExplodeRandPlayer = 0.0f;
  int silent = 0;
  for (int i = 0; i < 30; ++i) {
    size_t before = Plays().size();
    manager->PlayEnemyExplode();
    bool played = Plays().size() > before;
    EXPECT_EQ(played, manager->enemyExplodeRandSound != 1);
    if (!played) ++silent;
    EXPECT_EQ(manager->enemyExplodeRandPlayer, static_cast<float>((i + 1) % 3));
  }
  EXPECT_GT(silent, 0);
}

TEST_F(AudioManagerTest, SwallowingOnlyTakesItsTurnWhenItPlays) {
  Begin();
  for (int i = 0; i < 4; ++i) {
    kel::Random expected = scene.looks();
    manager->PlaySuckedIn();
    EXPECT_EQ(manager->suckedInRandPitch, expected.Range(0.9f, 1.3f));
    json play = Plays().back();
    const char* sources[] = {"SuckedInPlayer01", "SuckedInPlayer02", "SuckedInPlayer03",
                             "SuckedInPlayer01"};
    EXPECT_EQ(play["source"], sources[i]);
    EXPECT_EQ(play["clip"], "suckedIn");
    EXPECT_NEAR(play["pitch"].get<double>(), manager->suckedInRandPitch, 1e-6);
    EXPECT_EQ(Sounds()[Sounds().size() - 2]["op"], "stop");
  }
  EXPECT_EQ(manager->suckedInRandPlayer, 1.0f);

  scene.trace().Clear();
  manager->suckedIn = nullptr;
  manager->PlaySuckedIn();
  EXPECT_EQ(manager->suckedInRandPlayer, 1.0f);
  manager->suckedIn = TestSounds().suckedIn;
  manager->audioEnabled = false;
  float before = manager->suckedInRandPitch;
  manager->PlaySuckedIn();
  EXPECT_EQ(manager->suckedInRandPlayer, 1.0f);
  EXPECT_NE(manager->suckedInRandPitch, before) << "the pitch is drawn anyway";
  EXPECT_TRUE(Sounds().empty());
}

// The single-source sounds: where each goes, what it sets, and whether it cuts what was playing.
struct Single {
  const char* op;
  void (AudioManager::*play)();
  kel::AudioClipPtr AudioManager::*clip;
  const char* source;
  float pitch;   // < 0: the source keeps its own
  float volume;  // × audioVolume; < 0: the source keeps its own
  bool stopFirst;
};

const Single kSingles[] = {
    {"PlayCloseCall", &AudioManager::PlayCloseCall, &AudioManager::closeCall, "FailPlayer", 1.0f,
     0.65f, false},
    {"PlayFail", &AudioManager::PlayFail, &AudioManager::fail, "FailPlayer", 0.9f, 1.0f, false},
    {"PlayWhoosh", &AudioManager::PlayWhoosh, &AudioManager::whoosh, "WhooshPlayer", -1, -1, false},
    {"PlayReverse", &AudioManager::PlayReverse, &AudioManager::reverse, "ReversePlayer", -1, -1,
     true},
    {"BuyYes", &AudioManager::BuyYes, &AudioManager::buyYes, "BuyPlayer", 1.0f, 0.5f, true},
    {"BuyNo", &AudioManager::BuyNo, &AudioManager::buyNo, "BuyPlayer", 1.0f, 0.5f, true},
    {"Point", &AudioManager::Point, &AudioManager::pointSound, "BuyPlayer", 0.6f, 0.4f, true},
    {"PlayShrinkPop", &AudioManager::PlayShrinkPop, &AudioManager::shrinkPop, "ShrinkPopPlayer", -1,
     -1, true},
    {"PlayExpand", &AudioManager::PlayExpand, &AudioManager::expand, "ExpandContractPlayer", -1, -1,
     true},
    {"PlayContract", &AudioManager::PlayContract, &AudioManager::contract, "ExpandContractPlayer",
     -1, -1, true},
};

TEST_F(AudioManagerTest, SingleSourceSoundsSetTheirPitchAndLoudnessAndCutWhenTheyShould) {
  SaveManager::audioVolume = 0.5f;
  Begin();
  AudioManager& m = *manager;
  for (const Single& s : kSingles) {
    kel::AudioSource& source = Source(s.source);
    source.pitch = 0.85f;
    source.volume = 0.33f;
    scene.trace().Clear();
    (m.*s.play)();
    std::vector<json> sounds = Sounds();
    ASSERT_EQ(sounds.size(), s.stopFirst ? 2u : 1u) << s.op;
    if (s.stopFirst) {
      EXPECT_EQ(sounds[0]["op"], "stop") << s.op;
      EXPECT_EQ(sounds[0]["source"], s.source) << s.op;
    }
    const json& play = sounds.back();
    EXPECT_EQ(play["op"], "play") << s.op;
    EXPECT_EQ(play["source"], s.source) << s.op;
    EXPECT_EQ(play["clip"], (m.*s.clip)->name()) << s.op;
    EXPECT_NEAR(play["pitch"].get<double>(), s.pitch < 0 ? 0.85 : s.pitch, 1e-6) << s.op;
    EXPECT_NEAR(play["volume"].get<double>(), s.volume < 0 ? 0.33 : 0.5 * s.volume, 1e-6) << s.op;
    EXPECT_TRUE(source.isPlaying()) << s.op;
  }
  // A second close call while the first still sounds starts it over, without a stop.
  scene.trace().Clear();
  manager->PlayCloseCall();
  manager->PlayCloseCall();
  EXPECT_EQ(Ops(),
            (std::vector<std::string>{"play FailPlayer closeCall", "play FailPlayer closeCall"}));
}

TEST_F(AudioManagerTest, EverySoundIsSilentWithoutItsClipOrWithEffectsOff) {
  Begin();
  AudioManager& m = *manager;
  std::vector<void (AudioManager::*)()> ops = {
      &AudioManager::PlayMenuClick, &AudioManager::PlayBing, &AudioManager::PlayBong,
      &AudioManager::PlayEnemyExplode, &AudioManager::PlaySuckedIn};
  for (const Single& s : kSingles) ops.push_back(s.play);

  manager->audioEnabled = false;
  for (auto op : ops) (m.*op)();
  EXPECT_TRUE(Sounds().empty());

  manager->audioEnabled = true;
  for (auto field : {&AudioManager::menuClickClip, &AudioManager::bing, &AudioManager::bong,
                     &AudioManager::suckedIn, &AudioManager::closeCall, &AudioManager::fail,
                     &AudioManager::whoosh, &AudioManager::reverse, &AudioManager::buyYes,
                     &AudioManager::buyNo, &AudioManager::pointSound, &AudioManager::shrinkPop,
                     &AudioManager::expand, &AudioManager::contract}) {
    m.*field = nullptr;
  }
  manager->enemyExplode.clear();
  for (auto op : ops) (m.*op)();
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(AudioManagerTest, SetVolumesGivesEverySourceItsFactorTimesItsVolume) {
  Begin();
  SaveManager::audioVolume = 0.5f;
  SaveManager::musicVolume = 0.3f;
  Source("musicPlayer").volume = 0.9f;
  AudioManager::setVol = true;
  Frame();
  EXPECT_FALSE(AudioManager::setVol);
  struct Expect {
    const char* source;
    float volume;
  };
  const Expect expected[] = {{"buttonPlayer", 0.375f},
                             {"buttonPlayer2", 0.375f},
                             {"buttonPlayer3", 0.375f},
                             {"FailPlayer", 0.5f},
                             {"EnemyExplodePlayer01", 0.425f},
                             {"EnemyExplodePlayer02", 0.425f},
                             {"EnemyExplodePlayer03", 0.425f},
                             {"WhooshPlayer", 0.075f},
                             {"BingPlayer1", 0.375f},
                             {"BingPlayer2", 0.375f},
                             {"BingPlayer3", 0.375f},
                             {"BongPlayer1", 0.375f},
                             {"BongPlayer2", 0.375f},
                             {"BongPlayer3", 0.375f},
                             {"ShrinkPopPlayer", 0.45f},
                             {"ExpandContractPlayer", 0.5f},
                             {"ReversePlayer", 0.2f},
                             {"SuckedInPlayer01", 0.09f},
                             {"SuckedInPlayer02", 0.09f},
                             {"SuckedInPlayer03", 0.09f},
                             {"BuyPlayer", 0.375f},
                             {"GameMusicPlayer", 0.12f},
                             {"musicPlayer", 0.9f}};
  for (const Expect& e : expected) EXPECT_FLOAT_EQ(Source(e.source).volume, e.volume) << e.source;
}

TEST_F(AudioManagerTest, ABuyKeepsItsHalfVolumeUntilTheNextSetVolumes) {
  Begin();
  manager->BuyYes();
  EXPECT_FLOAT_EQ(Source("BuyPlayer").volume, 0.5f);
  Frame();
  EXPECT_FLOAT_EQ(Source("BuyPlayer").volume, 0.5f);
  AudioManager::setVol = true;
  Frame();
  EXPECT_FLOAT_EQ(Source("BuyPlayer").volume, 0.75f);
}

TEST_F(AudioManagerTest, TurnOffMusicStopsBothMusicSourcesOnce) {
  Begin();
  kel::AudioSource& game = Source("GameMusicPlayer");
  kel::AudioSource& menu = Source("musicPlayer");
  menu.clip = TestSounds().music1;
  game.Play();
  menu.Play();
  Frame();
  ASSERT_TRUE(game.isPlaying());
  scene.trace().Clear();
  AudioManager::turnOffMusic = true;
  Frame();
  EXPECT_FALSE(AudioManager::turnOffMusic);
  EXPECT_FALSE(game.isPlaying());
  EXPECT_FALSE(menu.isPlaying());
  EXPECT_EQ(Ops(),
            (std::vector<std::string>{"stop musicPlayer music1", "stop GameMusicPlayer music1"}));
  Frame();
  EXPECT_EQ(Sounds().size(), 2u);
}

TEST_F(AudioManagerTest, TheMusicSwitchStopsTheMusicButNeverStartsIt) {
  Begin();
  kel::AudioSource& game = Source("GameMusicPlayer");
  game.Play();
  scene.trace().Clear();
  manager->ChangeMusicState();
  EXPECT_FALSE(manager->musicEnabled);
  EXPECT_EQ(SaveManager::musicEnabled, 0);
  EXPECT_FALSE(game.isPlaying());
  EXPECT_EQ(Ops(), (std::vector<std::string>{"stop musicPlayer -", "stop GameMusicPlayer music1"}));

  scene.trace().Clear();
  manager->ChangeMusicState();
  Frame();
  EXPECT_TRUE(manager->musicEnabled);
  EXPECT_EQ(SaveManager::musicEnabled, 1);
  EXPECT_FALSE(game.isPlaying());
  EXPECT_TRUE(Sounds().empty());
  // Effects are a separate switch.
  EXPECT_TRUE(manager->audioEnabled);
}

TEST_F(AudioManagerTest, TheEffectsSwitchStopsEveryEffectSourceButNotTheMusic) {
  Begin();
  kel::AudioSource& game = Source("GameMusicPlayer");
  game.Play();
  manager->PlayBing();
  scene.trace().Clear();
  manager->ChangeAudioState();
  EXPECT_FALSE(manager->audioEnabled);
  EXPECT_EQ(SaveManager::audioEnabled, 0);
  std::vector<std::string> stopped;
  for (const json& e : Sounds()) {
    EXPECT_EQ(e["op"], "stop");
    stopped.push_back(e["source"]);
  }
  EXPECT_EQ(stopped,
            std::vector<std::string>(std::begin(kEffectSources), std::end(kEffectSources)));
  EXPECT_FALSE(Source("BingPlayer1").isPlaying());
  EXPECT_TRUE(game.isPlaying());

  manager->PlayBing();
  scene.trace().Clear();
  manager->ChangeAudioState();
  EXPECT_TRUE(manager->audioEnabled);
  EXPECT_EQ(SaveManager::audioEnabled, 1);
  EXPECT_TRUE(Sounds().empty()) << "switching on stops nothing";
}

TEST_F(AudioManagerTest, CycleMusic1StartsTheGameMusicWhateverTheSwitches) {
  SaveManager::audioEnabled = 0;
  SaveManager::musicEnabled = 0;
  Begin();
  kel::AudioSource& game = Source("GameMusicPlayer");
  game.clip = nullptr;
  manager->CycleMusic1();
  EXPECT_EQ(Ops(), (std::vector<std::string>{"play GameMusicPlayer music1"}));
  EXPECT_TRUE(game.isPlaying());
}

// A manager whose scene gave it no sources (a fixture, a half-built scene) is silent, not broken.
TEST_F(AudioManagerTest, AManagerWithoutSourcesPlaysNothing) {
  kel::Scene bare;
  bare.trace().KeepInMemory(true);
  AudioManager& m = bare.Create("AudioManager").Add<AudioManager>();
  m.menuClickClip = TestSounds().menuClickClip;
  m.bing = TestSounds().bing;
  m.enemyExplode = TestSounds().enemyExplode;
  m.suckedIn = TestSounds().suckedIn;
  m.buyYes = TestSounds().buyYes;
  bare.Tick(kDt);
  m.PlayMenuClick();
  m.PlayBing();
  m.PlayEnemyExplode();
  m.PlaySuckedIn();
  m.BuyYes();
  m.ChangeAudioState();
  m.ChangeMusicState();
  m.CycleMusic1();
  AudioManager::setVol = true;
  AudioManager::turnOffMusic = true;
  bare.Tick(kDt);
  EXPECT_TRUE(bare.trace().EventsOf("sound").empty());
  EXPECT_EQ(m.buttonRandomPlayer, 2);
  EXPECT_EQ(m.suckedInRandPlayer, 1.0f);
  EXPECT_FALSE(AudioManager::setVol);
}

// The scene as the game builds it: every source on its own child named after its field, every
// clip set from the game's own sounds.
TEST(AudioSceneTest, TheGameSceneWiresEverySourceAndClip) {
  kel::StateRegistry::ResetAll();
  kel::Scene s;
  scene::BuildAudioManager(s);
  kel::Object* root = s.Find("AudioManager");
  ASSERT_NE(root, nullptr);
  AudioManager& m = *root->Get<AudioManager>();
  const auto fields = support::AudioSourceFields();
  std::set<kel::AudioSource*> distinct;
  for (const auto& [name, field] : fields) {
    kel::AudioSource* source = (m.*field).get();
    ASSERT_NE(source, nullptr) << name;
    EXPECT_EQ(source->object().name, name);
    EXPECT_EQ(source->object().parent(), root) << name;
    distinct.insert(source);
  }
  EXPECT_EQ(distinct.size(), std::size(fields));
  EXPECT_EQ(root->childCount(), std::size(fields));

  EXPECT_EQ(m.musicPlayer->clip, nullptr);
  EXPECT_EQ(m.GameMusicPlayer->clip, m.music1);
  EXPECT_TRUE(m.GameMusicPlayer->loop);
  const std::pair<const char*, kel::AudioClipPtr AudioManager::*> clips[] = {
      {"menuClickClip", &AudioManager::menuClickClip},
      {"fail", &AudioManager::fail},
      {"music1", &AudioManager::music1},
      {"bing", &AudioManager::bing},
      {"bong", &AudioManager::bong},
      {"shrinkPop", &AudioManager::shrinkPop},
      {"expand", &AudioManager::expand},
      {"contract", &AudioManager::contract},
      {"whoosh", &AudioManager::whoosh},
      {"suckedIn", &AudioManager::suckedIn},
      {"reverse", &AudioManager::reverse},
      {"buyYes", &AudioManager::buyYes},
      {"buyNo", &AudioManager::buyNo},
      {"closeCall", &AudioManager::closeCall},
      {"pointSound", &AudioManager::pointSound}};
  for (const auto& [name, field] : clips) {
    ASSERT_NE(m.*field, nullptr) << name;
    EXPECT_EQ((m.*field)->name(), name);
  }
  ASSERT_EQ(m.enemyExplode.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_NE(m.enemyExplode[i], nullptr);
    EXPECT_EQ(m.enemyExplode[i]->name(), "enemyExplode0" + std::to_string(i + 1));
  }
  // Every source starts at its fixed loudness, before any volume request.
  EXPECT_FLOAT_EQ(m.buttonPlayer->volume, 0.75f);
  EXPECT_FLOAT_EQ(m.WhooshPlayer->volume, 0.15f);
  EXPECT_FLOAT_EQ(m.GameMusicPlayer->volume, 0.4f);
}

}  // namespace
