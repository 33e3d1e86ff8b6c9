#pragma once
// The window: an SDL window and renderer (accelerated when the machine has it, software when
// not), resizable, 1280×720 unless told otherwise, with the title the program gives it. It keeps
// the scene told of its size and turns the close button into a quit request.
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
  void SetVSyncCount(int count) override;
  bool vSyncWorking() const override { return vSyncCount_ > 0 && vSyncApplied_; }
  void SetCursorVisible(bool visible) override;

  // Size changes and the close button. The display watches SDL's queue itself (whoever polls
  // it), so calling this is only needed for events made up by hand. True when the event was one
  // of those.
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
  static int Watch(void* display, SDL_Event* event);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Scene* scene_ = nullptr;
  bool videoStarted_ = false;
  bool vSyncApplied_ = false;
  bool watching_ = false;
};

// Opens the window. Null when no display can be opened, with the reason in *error (the program
// then says to run with --headless).
std::unique_ptr<SdlDisplay> OpenSdlDisplay(const SdlDisplayOptions& options = {},
                                           std::string* error = nullptr);

}  // namespace kel
