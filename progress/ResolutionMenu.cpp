#include "progress/ResolutionMenu.h"

#include "engine/Blackboard.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"

namespace {

using R = ResolutionMenu;

const kel::Blackboard board{"ResolutionMenu",
                            {{"refreshAll", R::refreshAll},
                             {"ApplyButton", R::ApplyButton},
                             {"ResArrowLeftButton", R::ResArrowLeftButton},
                             {"ResArrowRightButton", R::ResArrowRightButton},
                             {"windowedToggle", R::windowedToggle},
                             {"verticalSyncToggle", R::verticalSyncToggle},
                             {"starsToggle", R::starsToggle},
                             {"setBackRes", R::setBackRes}}};

constexpr kel::KeyCode kFullScreenKey =
    static_cast<kel::KeyCode>(static_cast<int>(kel::KeyCode::F1) + 10);

void Show(const kel::ObjectRef& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void ResolutionMenu::ResetStatics() {
  board.Reset();
}

std::vector<kel::Resolution> ResolutionMenu::DistinctSizes(
    const std::vector<kel::Resolution>& modes) {
  std::vector<kel::Resolution> sizes;
  for (const kel::Resolution& mode : modes) {
    bool seen = false;
    for (const kel::Resolution& kept : sizes) {
      seen = seen || (kept.width == mode.width && kept.height == mode.height);
    }
    if (!seen) sizes.push_back(mode);
  }
  return sizes;
}

std::string ResolutionMenu::SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

kel::Display* ResolutionMenu::display() {
  kel::Scene& s = scene();
  return s.hasPlatform() ? s.platform().display : nullptr;
}

void ResolutionMenu::Start() {
  kel::Display* d = display();
  if (d) resolutions = DistinctSizes(d->supportedResolutions());
  if (resolutions.empty()) {
    // No display to ask (or one that offers nothing): the screen as it is is the one choice.
    glm::ivec2 size = scene().screenSize();
    resolutions.push_back(kel::Resolution{size.x, size.y, 60});
  }
  // The window mode, the vertical sync and the stars the player chose take effect at once, not
  // only when the video screen is first opened.
  refreshAll = true;
}

void ResolutionMenu::Update() {
  FullScreenKey();
  if (refreshAll) Refresh();
  if (ApplyButton) Apply();
  if (ResArrowLeftButton) {
    Step(-1);
    ResArrowLeftButton = false;
  }
  if (ResArrowRightButton) {
    Step(1);
    ResArrowRightButton = false;
  }
  if (windowedToggle) {
    Flip(SaveManager::windowedMode);
    refreshAll = true;
    windowedToggle = false;
  }
  if (verticalSyncToggle) {
    Flip(SaveManager::verticalSync);
    refreshAll = true;
    verticalSyncToggle = false;
  }
  if (starsToggle) {
    Flip(SaveManager::starsOn);
    refreshAll = true;
    starsToggle = false;
  }
  if (setBackRes) {
    ShowScreenSize();
    setBackRes = false;
  }
}

void ResolutionMenu::FullScreenKey() {
  if (scene().input().GetKeyDown(kFullScreenKey)) WindowedToggle();
}

void ResolutionMenu::Flip(int& setting) {
  if (setting == 0) {
    setting = 1;
  } else if (setting == 1) {
    setting = 0;
  }
}

kel::TexturePtr ResolutionMenu::PictureFor(const std::vector<kel::TexturePtr>& pictures) {
  if (pictures.empty()) return nullptr;
  const int language = SaveManager::language;
  if (language < 0 || language >= static_cast<int>(pictures.size())) return pictures.front();
  return pictures[static_cast<size_t>(language)];
}

void ResolutionMenu::Refresh() {
  const int last = static_cast<int>(resolutions.size()) - 1;
  // An index from another list (another monitor, a list that shrank) counts as none chosen, so
  // the arrows and apply never reach past the list.
  if (SaveManager::resolutionCustom < 0 || SaveManager::resolutionCustom > last) {
    currentRes = last;
    SaveManager::resolutionCustom = last;
  } else {
    currentRes = SaveManager::resolutionCustom;
  }
  if (kel::Display* d = display()) {
    ApplyWindowMode(*d);
    ApplyVerticalSync(*d);
  }
  ShowStars();
  ShowScreenSize();
  refreshAll = false;
}

void ResolutionMenu::ApplyWindowMode(kel::Display& display) {
  const int mode = SaveManager::windowedMode;
  if (mode != 0 && mode != 1) return;
  // The window's own size, also while full screen: coming back from full screen at the
  // monitor's size would leave a window that covers the whole desktop.
  glm::ivec2 size = display.windowedSize();
  display.SetResolution(size.x, size.y, mode == 0);
  if (windowedButton) {
    kel::TexturePtr picture =
        PictureFor(mode == 0 ? windowedButtonOnTextures : windowedButtonOffTextures);
    if (picture) windowedButton->texture = picture;
  }
}

void ResolutionMenu::ApplyVerticalSync(kel::Display& display) {
  const int sync = SaveManager::verticalSync;
  if (sync != 0 && sync != 1) return;
  display.SetVSyncCount(sync);
  display.SetTargetFrameRate(sync == 1 ? -1 : 60);
  if (vsyncButton) {
    kel::TexturePtr picture =
        PictureFor(sync == 1 ? vsyncButtonOnTextures : vsyncButtonOffTextures);
    if (picture) vsyncButton->texture = picture;
  }
}

void ResolutionMenu::ShowStars() {
  const int stars = SaveManager::starsOn;
  if (stars != 0 && stars != 1) return;
  if (starsButton) {
    kel::TexturePtr picture = stars == 1 ? starsButtonOn : starsButtonOff;
    if (picture) starsButton->texture = picture;
  }
  Show(starsMenu, stars == 1);
  Show(starsGameplay, stars == 1);
}

void ResolutionMenu::ShowScreenSize() {
  kel::Display* d = display();
  glm::ivec2 size = d ? d->screenSize() : scene().screenSize();
  if (resolutionText) resolutionText->text = SizeText(size.x, size.y);
}

void ResolutionMenu::Apply() {
  ApplyButton = false;
  if (currentRes < 0 || currentRes >= static_cast<int>(resolutions.size())) return;
  const kel::Resolution& chosen = resolutions[static_cast<size_t>(currentRes)];
  if (kel::Display* d = display()) {
    d->SetResolution(chosen.width, chosen.height, SaveManager::windowedMode == 0);
  }
  SaveManager::resolutionCustom = currentRes;
}

void ResolutionMenu::Step(int by) {
  const int count = static_cast<int>(resolutions.size());
  if (count == 0) return;
  currentRes = ((currentRes + by) % count + count) % count;
  const kel::Resolution& shown = resolutions[static_cast<size_t>(currentRes)];
  if (resolutionText) resolutionText->text = SizeText(shown.width, shown.height);
}
