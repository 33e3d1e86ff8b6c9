/*
 * Sets up an audio manager with clips a test picks, then answers questions about what it played
 * from the scene's trace. MakeSounds asks a callback for each clip by name; ShortSounds and
 * SoundsNamed are two such callbacks, and AddAudioManager builds the manager from the resulting
 * bank. The readers are layered: SoundEvents takes the raw trace, PlayEvents keeps the plays, and
 * PlayedClips, PlayCount and PlaysOn narrow those. Each call reads the trace afresh, so counts
 * cover what has been traced so far and not only what came since the last call.
 */
#include "support/AudioFixture.h"

#include <algorithm>
#include <cmath>

#include "scene/sound/AudioScene.h"

namespace support {

namespace {

// Pairs each child's name with a pointer to the matching member, so a test can loop over the
// sources and check each field against its child. A new source field needs a row here, in the
// order the game makes it.
const AudioSourceField kSources[] = {
    {"musicPlayer", &AudioManager::musicPlayer},
    {"buttonPlayer", &AudioManager::buttonPlayer},
    {"buttonPlayer2", &AudioManager::buttonPlayer2},
    {"buttonPlayer3", &AudioManager::buttonPlayer3},
    {"FailPlayer", &AudioManager::FailPlayer},
    {"GameMusicPlayer", &AudioManager::GameMusicPlayer},
    {"BingPlayer1", &AudioManager::BingPlayer1},
    {"BingPlayer2", &AudioManager::BingPlayer2},
    {"BingPlayer3", &AudioManager::BingPlayer3},
    {"BongPlayer1", &AudioManager::BongPlayer1},
    {"BongPlayer2", &AudioManager::BongPlayer2},
    {"BongPlayer3", &AudioManager::BongPlayer3},
    {"ShrinkPopPlayer", &AudioManager::ShrinkPopPlayer},
    {"ExpandContractPlayer", &AudioManager::ExpandContractPlayer},
    {"EnemyExplodePlayer01", &AudioManager::EnemyExplodePlayer01},
    {"EnemyExplodePlayer02", &AudioManager::EnemyExplodePlayer02},
    {"EnemyExplodePlayer03", &AudioManager::EnemyExplodePlayer03},
    {"WhooshPlayer", &AudioManager::WhooshPlayer},
    {"SuckedInPlayer01", &AudioManager::SuckedInPlayer01},
    {"SuckedInPlayer02", &AudioManager::SuckedInPlayer02},
    {"SuckedInPlayer03", &AudioManager::SuckedInPlayer03},
    {"ReversePlayer", &AudioManager::ReversePlayer},
    {"BuyPlayer", &AudioManager::BuyPlayer},
};

kel::AudioClipPtr Silent(const std::string& name) {
  return kel::AudioClip::Generate(name, 0.05, 8000, [](double) { return 0.0f; });
}

}  // namespace

std::span<const AudioSourceField> AudioSourceFields() {
  return kSources;
}

scene::SoundBank MakeSounds(const std::function<kel::AudioClipPtr(const std::string&)>& clipFor) {
  scene::SoundBank b;
  b.menuClickClip = clipFor("menuClickClip");
  b.fail = clipFor("fail");
  b.music1 = clipFor("music1");
  b.bing = clipFor("bing");
  b.bong = clipFor("bong");
  b.shrinkPop = clipFor("shrinkPop");
  b.expand = clipFor("expand");
  b.contract = clipFor("contract");
  b.enemyExplode = {clipFor("enemyExplode01"), clipFor("enemyExplode02"),
                    clipFor("enemyExplode03")};
  // No explosion at all is an empty list, as the manager starts, not a list of three nothings.
  if (std::ranges::all_of(b.enemyExplode, [](const auto& c) { return c == nullptr; })) {
    // One clip among the three is enough to keep the list at three entries, with null in the other
    // places, so positions still match the clip numbers.
    b.enemyExplode.clear();
  }
  b.whoosh = clipFor("whoosh");
  b.suckedIn = clipFor("suckedIn");
  b.reverse = clipFor("reverse");
  b.buyYes = clipFor("buyYes");
  b.buyNo = clipFor("buyNo");
  b.closeCall = clipFor("closeCall");
  b.pointSound = clipFor("pointSound");
  return b;
}

const scene::SoundBank& ShortSounds() {
  // Made on the first call and then shared by every later caller, so the tones are generated once
  // per process.
  static const scene::SoundBank bank = MakeSounds([](const std::string& name) {
    return kel::AudioClip::Generate(
        name, 0.05, 8000, [](double t) { return static_cast<float>(std::sin(t * 2000.0)); });
  });
  return bank;
}

scene::SoundBank SoundsNamed(const std::map<std::string, std::string>& names) {
  return MakeSounds([&](const std::string& name) -> kel::AudioClipPtr {
    // A name missing from the map yields null and leaves that clip out; a key that matches no clip
    // name is never looked up and has no effect.
    auto it = names.find(name);
    return it == names.end() ? nullptr : Silent(it->second);
  });
}

AudioManager& AddAudioManager(kel::Scene& scene, const scene::SoundBank& sounds) {
  scene::BuildAudioManager(scene, sounds);
  // The lookup is by name and is dereferenced unchecked, so it relies on BuildAudioManager having
  // just created that object with its AudioManager.
  return *scene.Find("AudioManager")->Get<AudioManager>();
}

kel::AudioSource* SourceNamed(kel::Scene& scene, const std::string& name) {
  kel::Object* o = scene.Find("AudioManager/" + name, true);
  return o ? o->Get<kel::AudioSource>() : nullptr;
}

std::vector<nlohmann::json> SoundEvents(kel::Scene& scene) {
  return scene.trace().EventsOf("sound");
}

std::vector<nlohmann::json> PlayEvents(kel::Scene& scene) {
  std::vector<nlohmann::json> plays;
  for (const auto& e : SoundEvents(scene)) {
    // The event is const here, and indexing a const json object needs the key to exist, so a sound
    // event must carry "op".
    if (e["op"] == "play") plays.push_back(e);
  }
  return plays;
}

std::vector<std::string> PlayedClips(kel::Scene& scene) {
  std::vector<std::string> clips;
  for (const auto& e : PlayEvents(scene)) {
    // Clips that are not strings are skipped, so this list can be shorter than PlayEvents and its
    // positions need not line up with it.
    if (e["clip"].is_string()) clips.push_back(e["clip"]);
  }
  return clips;
}

int PlayCount(kel::Scene& scene, const std::string& clip) {
  return static_cast<int>(std::ranges::count(PlayedClips(scene), clip));
}

int PlaysOn(kel::Scene& scene, const std::vector<std::string>& sources) {
  int played = 0;
  for (const auto& e : PlayEvents(scene)) {
    // A play counts once however often its source is listed, and one traced without a source is
    // compared as an empty name.
    if (std::ranges::find(sources, e.value("source", "")) != sources.end()) ++played;
  }
  return played;
}

}  // namespace support
