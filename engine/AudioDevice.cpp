#include "engine/AudioDevice.h"

#include "engine/Log.h"

namespace kel {

std::unique_ptr<AudioDevice> OpenAudioDevice() {
  std::string error;
  if (auto device = MakeOpenALAudioDevice(&error)) return device;
  LogWarning("no sound: " + error + "; the game plays on silently");
  return MakeNullAudioDevice();
}

}  // namespace kel
