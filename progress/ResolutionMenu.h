#pragma once
// The video screen of the options: the resolution chooser (arrows and apply), and the switches
// for full screen, vertical sync and the background stars. The buttons only raise the flags
// below; the next frame carries them out. A switch changes its setting in SaveManager at once and,
// through refreshAll in the frame after, puts the window mode, the vertical sync with its frame
// rate and the stars into effect and shows them on its button. The arrows only move through the
// list and show the entry; the screen changes on apply. Everything reaches disk with the next save.
//
// It sits on an object that stays active, so the full-screen key (F11, and Alt+Enter, which the
// window reads as F11) works on every screen and keeps windowedMode and the switch in step, and
// so the settings are put into effect once at start, after the menus have loaded them.
//
// Scene contract:
//   windowedButton, vsyncButton   the switches' sprites, with one picture per language in
//                                 windowedButtonOnTextures (full screen) / ...OffTextures and
//                                 vsyncButtonOnTextures / vsyncButtonOffTextures
//   starsButton                   the stars switch's sprite: starsButtonOn / starsButtonOff
//   starsMenu, starsGameplay      the star fields of the menus and of the round (either may be
//                                 missing)
//   resolutionText                the text that shows a resolution as "1920x1080"
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"

class ResolutionMenu : public kel::Script<ResolutionMenu> {
 public:
  // Show and re-apply all current video settings.
  static inline bool refreshAll = false;
  // Apply the resolution on show.
  static inline bool ApplyButton = false;
  // Previous / next resolution of the list.
  static inline bool ResArrowLeftButton = false;
  static inline bool ResArrowRightButton = false;
  // Switch between windowed and full screen.
  static inline bool windowedToggle = false;
  static inline bool verticalSyncToggle = false;
  static inline bool starsToggle = false;
  // Show the current screen size (nothing in the game raises it).
  static inline bool setBackRes = false;
  static void ResetStatics();

  // Called when the video screen has slid in.
  static void RefreshGFX() { refreshAll = true; }
  // Called by the "Windowed" button and by the full-screen key.
  static void WindowedToggle() { windowedToggle = true; }

  kel::Ref<kel::SpriteRenderer> windowedButton, vsyncButton, starsButton;
  std::vector<kel::TexturePtr> windowedButtonOnTextures, windowedButtonOffTextures;
  std::vector<kel::TexturePtr> vsyncButtonOnTextures, vsyncButtonOffTextures;
  kel::TexturePtr starsButtonOn, starsButtonOff;
  kel::ObjectRef starsMenu, starsGameplay;
  kel::Ref<kel::TextRenderer> resolutionText;

  // The offered resolutions, one per width and height, built at start.
  std::vector<kel::Resolution> resolutions;
  // The entry on show.
  int currentRes = 0;

  // Keeps, in the display's order, the first entry of each width and height.
  static std::vector<kel::Resolution> DistinctSizes(const std::vector<kel::Resolution>& modes);
  // "1920x1080".
  static std::string SizeText(int width, int height);

  void Start() override;
  void Update() override;

 private:
  void FullScreenKey();
  void Refresh();
  void Apply();
  void Step(int by);
  void ApplyWindowMode(kel::Display& display);
  void ApplyVerticalSync(kel::Display& display);
  void ShowStars();
  void ShowScreenSize();
  static void Flip(int& setting);
  static kel::TexturePtr PictureFor(const std::vector<kel::TexturePtr>& pictures);
  kel::Display* display();
};
