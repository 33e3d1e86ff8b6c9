#include "menus/LaterOwners.h"

#include "engine/StateRegistry.h"

namespace later {

bool LanguageSetting::refreshLanguage = false;
bool ButtonResizeFix::fixSize = false;
bool ResolutionMenu::ApplyButton = false;
bool ResolutionMenu::verticalSyncToggle = false;
bool ResolutionMenu::starsToggle = false;
bool ResolutionMenu::ResArrowLeftButton = false;
bool ResolutionMenu::ResArrowRightButton = false;
bool ResolutionMenu::refreshAll = false;
bool ResolutionMenu::windowedToggle = false;
bool CustomControls::customizing = false;
bool CustomControls::customize = false;
bool CustomControls::defaults = false;
bool SFXVolumeImages::sfxImageRefresh = false;
bool MusicVolumeImages::musicImageRefresh = false;

void ResetStatics() {
  LanguageSetting::refreshLanguage = false;
  ButtonResizeFix::fixSize = false;
  ResolutionMenu::ApplyButton = false;
  ResolutionMenu::verticalSyncToggle = false;
  ResolutionMenu::starsToggle = false;
  ResolutionMenu::ResArrowLeftButton = false;
  ResolutionMenu::ResArrowRightButton = false;
  ResolutionMenu::refreshAll = false;
  ResolutionMenu::windowedToggle = false;
  CustomControls::customizing = false;
  CustomControls::customize = false;
  CustomControls::defaults = false;
  SFXVolumeImages::sfxImageRefresh = false;
  MusicVolumeImages::musicImageRefresh = false;
}

namespace {
const kel::StateRegistry::Registrar registered{
    "LaterOwners",
    [] {
      return nlohmann::json{
          {"LanguageSetting", {{"refreshLanguage", LanguageSetting::refreshLanguage}}},
          {"ButtonResizeFix", {{"fixSize", ButtonResizeFix::fixSize}}},
          {"ResolutionMenu",
           {{"ApplyButton", ResolutionMenu::ApplyButton},
            {"verticalSyncToggle", ResolutionMenu::verticalSyncToggle},
            {"starsToggle", ResolutionMenu::starsToggle},
            {"ResArrowLeftButton", ResolutionMenu::ResArrowLeftButton},
            {"ResArrowRightButton", ResolutionMenu::ResArrowRightButton},
            {"refreshAll", ResolutionMenu::refreshAll},
            {"windowedToggle", ResolutionMenu::windowedToggle}}},
          {"CustomControls",
           {{"customizing", CustomControls::customizing},
            {"customize", CustomControls::customize},
            {"defaults", CustomControls::defaults}}},
          {"SFXVolumeImages", {{"sfxImageRefresh", SFXVolumeImages::sfxImageRefresh}}},
          {"MusicVolumeImages", {{"musicImageRefresh", MusicVolumeImages::musicImageRefresh}}},
      };
    },
    ResetStatics};
}  // namespace

}  // namespace later
