#pragma once
// The audio manager and its sources, as the sound code expects to find them in the scene.
//
// "AudioManager" carries the AudioManager behaviour; each of its children is named after the
// source field it fills ("buttonPlayer", "FailPlayer", "GameMusicPlayer", …) and carries one
// AudioSource. Every clip field is set from the synthesised sounds. "GameMusicPlayer" holds the
// music (music1, looping): the menus start it 1.5 s after start-up, the round bends and restarts
// it, so their own music references should point at this child.
//
// "musicPlayer" is there but carries no clip. The manager starts it at scene start, before the
// menus start the real music, and nothing ever sets its loudness, so a clip there would play at a
// fixed level whatever the player chose for the music volume. It stays a silent source that the
// music switches and the exit path still stop.
namespace kel {
class Scene;
}

namespace scene {

struct SoundBank;

// With the game's own sounds (made on first use, then shared).
void BuildAudioManager(kel::Scene& scene);
// With the given clips (tests use short ones).
void BuildAudioManager(kel::Scene& scene, const SoundBank& sounds);

}  // namespace scene
