/*
 * Opens an SDL window with its renderer and keeps the rest of the engine in step with it.
 * OpenSdlDisplay builds the object one step at a time, and the destructor undoes in reverse just
 * the steps that were reached. Once open, SDL calls Watch as events arrive, which passes them to
 * HandleEvent; that turns them into quit requests, focus changes or a new size for the scene.
 * Sizes cross the interface in drawable pixels, while SDL sizes windows in its own units, so
 * SetResolution converts between them with PixelRatio.
 */
#include "engine/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace kel {

std::unique_ptr<SdlDisplay> OpenSdlDisplay(const SdlDisplayOptions& options, std::string* error) {
  // SDL_GetError is read here, before the half-built display is destroyed on return, since the
  // clean-up makes SDL calls of its own that could replace the message.
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlDisplay> {
    if (error) *error = why + ": " + SDL_GetError();
    return nullptr;
  };
  std::unique_ptr<SdlDisplay> display(new SdlDisplay());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
  display->videoStarted_ = true;
  // With no screen at all SDL falls back on its offscreen driver, which opens "windows" nobody
  // can see. That is no display, unless someone asked for that driver by name (tests do).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset and the driver "offscreen" this refuses; with
  // SDL_VIDEODRIVER=offscreen the two match and the window is opened.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    if (error) *error = "no screen to open a window on";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  display->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.width), std::max(1, options.height), flags);
  if (!display->window_) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(display->window_, Display::kMinimumWindow.x, Display::kMinimumWindow.y);
  Uint32 vsync = options.vSyncCount > 0 ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
  display->sdlRenderer_ =
      SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!display->sdlRenderer_) {
    LogInfo(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    // No GPU: present the software picture without OpenGL too.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    display->sdlRenderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!display->sdlRenderer_) return fail("cannot make a renderer for the window");
  display->renderer_ = std::make_unique<Renderer>(display->sdlRenderer_);
  display->vSyncCount_ = std::max(0, options.vSyncCount);
  // Asking for vsync does not mean getting it, so the flags of the renderer actually made decide
  // vSyncApplied_.
  SDL_RendererInfo info;
  display->vSyncApplied_ = SDL_GetRendererInfo(display->sdlRenderer_, &info) == 0 &&
                           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  display->windowedSize_ = display->screenSize();
  // In full screen screenSize() is the desktop's size, so the size asked for is kept instead as
  // the one to come back to.
  if (options.fullScreen) {
    display->windowedSize_ = glm::ivec2(std::max(1, options.width), std::max(1, options.height));
  }
  // Registered last, so no event reaches a half-built display. SDL keeps this raw pointer; handing
  // on the unique_ptr does not move the object, so it stays valid until the destructor removes it.
  SDL_AddEventWatch(&SdlDisplay::Watch, display.get());
  display->watching_ = true;
  return display;
}

// SDL ignores what an event watch returns, so 0 does not keep the event from the queue that
// SdlInput polls.
int SdlDisplay::Watch(void* display, SDL_Event* event) {
  static_cast<SdlDisplay*>(display)->HandleEvent(*event);
  return 0;
}

SdlDisplay::~SdlDisplay() {
  // The watch goes first, so that events sent while the window closes do not reach an object being
  // taken apart.
  if (watching_) SDL_DelEventWatch(&SdlDisplay::Watch, this);
  renderer_.reset();  // its textures belong to the SDL renderer
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlDisplay::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

std::vector<Resolution> SdlDisplay::supportedResolutions() const {
  std::vector<Resolution> modes;
  // A negative index means SDL could not tell; the first display is used then. Likewise a negative
  // count skips the loop and leads to the fallback below.
  int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  int count = SDL_GetNumDisplayModes(index);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(index, i, &mode) == 0) {
      modes.push_back(Resolution{mode.w, mode.h, mode.refresh_rate});
    }
  }
  // SDL lists the largest first; the menu expects the smallest first, the largest last.
  std::reverse(modes.begin(), modes.end());
  if (modes.empty()) {
    glm::ivec2 size = screenSize();
    modes.push_back(Resolution{size.x, size.y, currentResolution().refreshRate});
  }
  return modes;
}

Resolution SdlDisplay::currentResolution() const {
  SDL_DisplayMode mode;
  int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetCurrentDisplayMode(index, &mode) != 0) {
    glm::ivec2 size = screenSize();
    return Resolution{size.x, size.y, 60};
  }
  return Resolution{mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
}

glm::ivec2 SdlDisplay::screenSize() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
  return glm::ivec2(w, h);
}

bool SdlDisplay::fullScreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so one test covers both kinds of full screen.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

glm::vec2 SdlDisplay::PixelRatio() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // SetResolution divides by this ratio, so a failed query or an empty size gives 1 and not 0 or a
  // division by zero.
  if (SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph) != 0 || w <= 0 || h <= 0 || pw <= 0 ||
      ph <= 0) {
    return glm::vec2(1.0f);
  }
  return glm::vec2(static_cast<float>(pw) / static_cast<float>(w),
                   static_cast<float>(ph) / static_cast<float>(h));
}

glm::ivec2 SdlDisplay::windowedSize() const {
  return fullScreen() ? windowedSize_ : screenSize();
}

void SdlDisplay::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    LogWarning("ignored a screen size of " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  glm::ivec2 pixels = glm::max(glm::ivec2(width, height), kMinimumWindow);
  // The window is sized in its own units, which a high-density screen halves.
  glm::vec2 ratio = PixelRatio();
  // At a ratio of 2, 2560x1440 pixels become 1280x720 units. The minimum is applied again because
  // the division can take the size below it.
  glm::ivec2 units = glm::max(glm::ivec2(glm::round(glm::vec2(pixels) / ratio)), kMinimumWindow);
  windowedSize_ = pixels;
  if (fullScreen) {
    // The desktop's own mode: no mode change, so leaving full screen or switching to another
    // program is instant and the other windows keep their places. The size asked for is the one
    // the window comes back at (SDL keeps it while full screen).
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      LogInfo(std::string("cannot go full screen (") + SDL_GetError() + ")");
    }
    SDL_SetWindowSize(window_, units.x, units.y);
  } else {
    bool wasFullScreen = this->fullScreen();
    // Full screen is left before measuring, so that w and h are the window's own size and not the
    // desktop's.
    SDL_SetWindowFullscreen(window_, 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != units.x || h != units.y) SDL_SetWindowSize(window_, units.x, units.y);
    // w and h still hold the size from before the change. Asking again for the size a window
    // already has therefore leaves it where the player put it.
    if (wasFullScreen || w != units.x || h != units.y) {
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  TellScene();
}

void SdlDisplay::SetVSyncCount(int count) {
  Display::SetVSyncCount(count);
  // SDL waits for every refresh or for none; a count of 2 is treated as 1.
  vSyncApplied_ = SDL_RenderSetVSync(sdlRenderer_, vSyncCount_ > 0 ? 1 : 0) == 0;
}

void SdlDisplay::SetCursorVisible(bool visible) {
  Display::SetCursorVisible(visible);
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlDisplay::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    Quit();
    return true;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
      Quit();
      return true;
    }
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.window.event == SDL_WINDOWEVENT_RESIZED) {
      TellScene();
      return true;
    }
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
        event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      SetFocus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
      return true;
    }
  }
  return false;
}

void SdlDisplay::SetScene(Scene* scene) {
  scene_ = scene;
  TellScene();
}

void SdlDisplay::TellScene() {
  if (scene_) scene_->SetScreenSize(screenSize());
}

void SdlDisplay::SetIcon(const Texture& icon) {
  if (icon.width() == 0 || icon.height() == 0) return;
  // The surface borrows the icon's pixels without copying, so it must be freed while the icon
  // lives. A row is four bytes a pixel: 256 pixels wide gives a pitch of 1024.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(icon.pixels().data()), icon.width(), icon.height(), 32, icon.width() * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
}

}  // namespace kel
