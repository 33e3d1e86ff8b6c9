#pragma once
// The platform services a scene's components and the game reach: sound, the display, the two
// stores, the games service and the OS. The program fills it with real backends (or null ones for
// headless runs); tests fill it with what they need. Pointers are not owned.
#include <string>

namespace kel {

class AudioDevice;
class Display;
class PreferenceStore;
class SaveFileLibrary;
class GamesService;
class OsServices;

struct Platform {
  AudioDevice* audio = nullptr;
  Display* display = nullptr;
  PreferenceStore* preferences = nullptr;
  SaveFileLibrary* saveFiles = nullptr;
  GamesService* games = nullptr;
  OsServices* os = nullptr;
  std::string dataDir;
  bool headless = true;
};

}  // namespace kel
