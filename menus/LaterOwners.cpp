#include "menus/LaterOwners.h"

#include "engine/Blackboard.h"

namespace later {

namespace {
// One table per owner, all under one dump entry until the owners arrive as classes of their own.
const kel::Blackboard board{
    "LaterOwners",
    {{"LanguageSetting", {{"refreshLanguage", LanguageSetting::refreshLanguage}}},
     {"SFXVolumeImages", {{"sfxImageRefresh", SFXVolumeImages::sfxImageRefresh}}},
     {"MusicVolumeImages", {{"musicImageRefresh", MusicVolumeImages::musicImageRefresh}}}}};
}  // namespace

void ResetStatics() {
  board.Reset();
}

}  // namespace later
