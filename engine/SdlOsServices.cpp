#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/Log.h"
#include "engine/OsServices.h"
#include "engine/SdlInput.h"

namespace kel {

namespace {

// The browser is asked to open whatever it is given; a link from a setting or a typo must not
// turn into a file or a program on the player's machine.
bool IsWebOrMailLink(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.starts_with("https://") || lower.starts_with("http://") ||
         lower.starts_with("mailto:");
}

// Long enough for any shake; a wrong number must not leave the controller buzzing.
constexpr int kMaxRumbleMs = 5000;

}  // namespace

void SdlOsServices::OpenURL(const std::string& url) {
  RecordLink(url);
  if (!IsWebOrMailLink(url)) {
    LogWarning("not opening \"" + url + "\": only http, https and mailto links are opened");
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    LogWarning("could not open " + url + " in the browser: " + SDL_GetError());
  }
}

void SdlOsServices::Vibrate(int milliseconds) {
  RecordVibration(milliseconds);
  if (input_ && milliseconds > 0) input_->Rumble(std::min(milliseconds, kMaxRumbleMs));
}

bool SdlOsServices::IsTelevision() const {
#ifdef __ANDROID__
  return SDL_IsAndroidTV() == SDL_TRUE;
#else
  return false;
#endif
}

}  // namespace kel
