#pragma once
// Everything that outlives a round: the player's progress, the options, and the fixed loudness
// of each sound. The fields are the blackboard: the rest of the game reads and writes them
// directly, and only LoadData / SaveData move them to and from disk. Progress and most options
// live in the save file "dat01.kelvane", the first-start marker, the controller binding, the
// sound and star switches, the resolution and the per-planet counters in the preference store.
#include "engine/KeyCodes.h"

#include <string>

namespace kel {
class PreferenceStore;
class SaveFileLibrary;
}  // namespace kel

class SaveManager {
 public:
  // On/off values held as int are 1 for on, 0 for off.
  static inline int verticalSync = 0;
  static inline int windowedMode = 0;
  // Index into the video menu's resolution list, -1 when none was chosen since start: written to
  // the preference store but never read back.
  static inline int resolutionCustom = -1;
  static inline int starsOn = 1;
  static inline int customControls = 0;
  static inline kel::KeyCode customButton01 = kel::KeyCode::None;
  // The input axis bound as the custom button; empty while a key is bound.
  static inline std::string customButtonAxis01;
  static inline int language = 0;  // 0-25
  static inline int timesOpened = 0;
  static inline int gamesPlayed = 0;
  static inline int totalPoints = 0;
  static inline int bestScore = 0;
  static inline int vibrate = 0;
  // 1: camera shakes at a fifth of their strength and no flash fills the screen, for players
  // whom motion and flashing trouble. A preference key, so the save file keeps its layout.
  static inline int reduceMotion = 0;
  static inline int currentPlanet = 1;  // 1-21
  // 1 = owned.
  static inline int planet01 = 1;
  static inline int planet02 = 0;
  static inline int planet03 = 0;
  static inline int planet04 = 0;
  static inline int planet05 = 0;
  static inline int planet06 = 0;
  static inline int planet07 = 0;
  static inline int planet08 = 0;
  static inline int planet09 = 0;
  static inline int planet10 = 0;
  static inline int planet11 = 0;
  static inline int planet12 = 0;
  static inline int planet13 = 0;
  static inline int planet14 = 0;
  static inline int planet15 = 0;
  static inline int planet16 = 0;
  static inline int planet17 = 0;
  static inline int planet18 = 0;
  static inline int planet19 = 0;
  static inline int planet20 = 0;
  static inline int planet21 = 0;
  // Per-planet counters: 02-15 are carried through the preference store unchanged, 17-21 count
  // shop visits during one run (not stored), 16 is unused.
  static inline int planet02dc = 0;
  static inline int planet03dc = 0;
  static inline int planet04dc = 0;
  static inline int planet05dc = 0;
  static inline int planet06dc = 0;
  static inline int planet07dc = 0;
  static inline int planet08dc = 0;
  static inline int planet09dc = 0;
  static inline int planet10dc = 0;
  static inline int planet11dc = 0;
  static inline int planet12dc = 0;
  static inline int planet13dc = 0;
  static inline int planet14dc = 0;
  static inline int planet15dc = 0;
  static inline int planet16dc = 0;
  static inline int planet17dc = 0;
  static inline int planet18dc = 0;
  static inline int planet19dc = 0;
  static inline int planet20dc = 0;
  static inline int planet21dc = 0;
  static inline int audioEnabled = 1;
  static inline float audioVolume = 1.0f;  // 0.0-1.0 in steps of 0.1
  // Fixed loudness of each sound source, multiplied by audioVolume; never stored.
  static inline float buttonPlayer = 0.75f;
  static inline float buttonPlayer2 = 0.75f;
  static inline float buttonPlayer3 = 0.75f;
  static inline float failPlayer = 1.0f;
  static inline float enemyExplodePlayer01 = 0.85f;
  static inline float enemyExplodePlayer02 = 0.85f;
  static inline float enemyExplodePlayer03 = 0.85f;
  static inline float whooshPlayer = 0.15f;
  static inline float bingPlayer1 = 0.75f;
  static inline float bingPlayer2 = 0.75f;
  static inline float bingPlayer3 = 0.75f;
  static inline float bongPlayer1 = 0.75f;
  static inline float bongPlayer2 = 0.75f;
  static inline float bongPlayer3 = 0.75f;
  static inline float shrinkPopPlayer = 0.9f;
  static inline float expandContractPlayer = 1.0f;
  static inline float reversePlayer = 0.4f;
  static inline float suckedInPlayer01 = 0.18f;
  static inline float suckedInPlayer02 = 0.18f;
  static inline float suckedInPlayer03 = 0.18f;
  static inline float buyPlayer = 0.75f;
  static inline int musicEnabled = 1;
  static inline float musicVolume = 1.0f;  // 0.0-1.0 in steps of 0.1
  static inline float gameMusicPlayer = 0.4f;
  static inline int nearMisses = 0;

  static constexpr const char* kSaveFile = "dat01.kelvane";

  // Once, when the menu screen starts: the first start writes the defaults; later starts read the
  // save file (creating it when missing) and then the preference keys.
  static void LoadData();
  // The save file, then every preference key, then a flush of the preference store.
  static void SaveData();
  // The 33 entries of the save file, in one replace of the file.
  static void HardSaveData();

  // The stores the operations use (not owned). With either missing they do nothing.
  static void UseStores(kel::PreferenceStore* prefs, kel::SaveFileLibrary* files);
  // Whether the last SaveData or HardSaveData could not write everything. The game goes on
  // either way: the fields still hold the truth and the next save tries again.
  static bool LastSaveFailed();
  // Class defaults for every field; also forgets the stores, which tests bind per case.
  static void ResetStatics();
};
