#include "menus/LaterOwners.h"

#include "engine/Blackboard.h"

namespace later {

namespace {
// One table per owner, all under one dump entry until the owners arrive as classes of their own.
const kel::Blackboard board{
    "LaterOwners",
    {{"ResolutionMenu",
      {{"ApplyButton", ResolutionMenu::ApplyButton},
       {"verticalSyncToggle", ResolutionMenu::verticalSyncToggle},
       {"starsToggle", ResolutionMenu::starsToggle},
       {"ResArrowLeftButton", ResolutionMenu::ResArrowLeftButton},
       {"ResArrowRightButton", ResolutionMenu::ResArrowRightButton},
       {"refreshAll", ResolutionMenu::refreshAll},
       {"windowedToggle", ResolutionMenu::windowedToggle}}}}};
}  // namespace

void ResetStatics() {
  board.Reset();
}

}  // namespace later
