#pragma once
// The window: an SDL window and renderer (accelerated when the machine has it, software when
// not), resizable down to Display::kMinimumWindow, 1280×720 unless told otherwise, with the title
// the program gives it. On a high-density screen it draws at the drawable's own pixels, and every
// size it takes or gives is in those pixels. Full screen covers the desktop at its own mode. It
// keeps the scene told of its size, follows the keyboard focus and turns the close button into a
// quit request.
#include <memory>
#include <string>

#include "engine/Display.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace kel {

class Renderer;
class Scene;
class Texture;

struct SdlDisplayOptions {
  int width = 1280;
  int height = 720;
  std::string title;
  bool fullScreen = false;
  int vSyncCount = 1;
};

class SdlDisplay : public Display {
 public:
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  std::vector<Resolution> supportedResolutions() const override;
  Resolution currentResolution() const override;
  glm::ivec2 screenSize() const override;
  void SetResolution(int width, int height, bool fullScreen) override;
  bool fullScreen() const override;
  glm::ivec2 windowedSize() const override;
  void SetVSyncCount(int count) override;
  bool vSyncWorking() const override { return vSyncCount_ > 0 && vSyncApplied_; }
  void SetCursorVisible(bool visible) override;

  // Size changes, the focus and the close button. The display watches SDL's queue itself (whoever
  // polls it), so calling this is only needed for events made up by hand. True when the event was
  // one of those.
  bool HandleEvent(const SDL_Event& event);
  // The scene whose screen size follows the window (set now, and on every change).
  void SetScene(Scene* scene);
  void SetIcon(const Texture& icon);

  Renderer& renderer() { return *renderer_; }
  SDL_Window* window() const { return window_; }
  // The SDL renderer in use ("opengl", "software", …).
  std::string rendererName() const;

 private:
  friend std::unique_ptr<SdlDisplay> OpenSdlDisplay(const SdlDisplayOptions&, std::string*);
  SdlDisplay() = default;
  void TellScene();
  // Drawable pixels per window unit (2 on a doubled screen, 1 elsewhere).
  glm::vec2 PixelRatio() const;
  static int Watch(void* display, SDL_Event* event);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Scene* scene_ = nullptr;
  bool videoStarted_ = false;
  bool vSyncApplied_ = false;
  bool watching_ = false;
  glm::ivec2 windowedSize_{0};  // pixels, kept while full screen
};

// Opens the window. Null when no display can be opened, with the reason in *error (the program
// then says to run with --headless).
std::unique_ptr<SdlDisplay> OpenSdlDisplay(const SdlDisplayOptions& options = {},
                                           std::string* error = nullptr);

}  // namespace kel
