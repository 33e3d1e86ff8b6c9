#include "menus/LanguageSetting.h"

#include "engine/Blackboard.h"
#include "progress/SaveManager.h"

namespace {
const kel::Blackboard board{"LanguageSetting",
                            {{"refreshLanguage", LanguageSetting::refreshLanguage}}};
}  // namespace

void LanguageSetting::ResetStatics() {
  board.Reset();
}

void LanguageSetting::Update() {
  if (!refreshLanguage) return;
  RefreshLanguage();
  refreshLanguage = false;
}

void LanguageSetting::RefreshLanguage() {
  if (!MainPlayButton || MainPlayButtonText.empty()) return;
  int language = SaveManager::language;
  if (language < 0 || language >= static_cast<int>(MainPlayButtonText.size())) language = 0;
  const auto at = static_cast<size_t>(language);
  MainPlayButton->text = MainPlayButtonText[at];
  if (at < MainPlayButtonFonts.size()) MainPlayButton->font = MainPlayButtonFonts[at];
}
