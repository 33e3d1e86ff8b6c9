#pragma once
// The audio manager as the game builds it, every source on a child named after its field, with
// clips a test chooses, and readers for what the sources were asked to play.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Scene.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"

namespace support {

struct AudioSourceField {
  const char* name;
  kel::Ref<kel::AudioSource> AudioManager::*field;
};
// Every source field of the manager with the name of the child that carries it, in the order the
// game makes them.
std::span<const AudioSourceField> AudioSourceFields();

// A bank with a clip from `clipFor` for every clip the game has, asked for by the game's own name
// ("menuClickClip", "enemyExplode01", …); a null answer leaves that clip out.
scene::SoundBank MakeSounds(const std::function<kel::AudioClipPtr(const std::string&)>& clipFor);
// Short tones named like the game's own clips, so a test does not synthesise a minute of music.
const scene::SoundBank& ShortSounds();
// Short silent clips for only the game clips named in `names`, each under the name it maps to (a
// test that reads "which operation sounded" names them after the operation).
scene::SoundBank SoundsNamed(const std::map<std::string, std::string>& names);

// Builds "AudioManager" with every source into `scene`.
AudioManager& AddAudioManager(kel::Scene& scene, const scene::SoundBank& sounds);
// The manager's source on the child of that name, or null.
kel::AudioSource* SourceNamed(kel::Scene& scene, const std::string& name);

// Every sound event the sources traced, in order.
std::vector<nlohmann::json> SoundEvents(kel::Scene& scene);
std::vector<nlohmann::json> PlayEvents(kel::Scene& scene);
// The named clips started, in order (a source started with no clip is left out).
std::vector<std::string> PlayedClips(kel::Scene& scene);
int PlayCount(kel::Scene& scene, const std::string& clip);
// Plays started on any of these sources.
int PlaysOn(kel::Scene& scene, const std::vector<std::string>& sources);

}  // namespace support
