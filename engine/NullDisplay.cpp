#include <string>

#include "engine/Display.h"

namespace kel {

NullDisplay::NullDisplay(glm::ivec2 size, std::vector<Resolution> modes)
    : size_(size), modes_(std::move(modes)), windowed_(size) {
  if (modes_.empty()) modes_.push_back(Resolution{size_.x, size_.y, 60});
  requested_ = Resolution{size_.x, size_.y, 60};
}

std::vector<Resolution> NullDisplay::DefaultModes() {
  return {{800, 600, 60},  {1024, 768, 60}, {1280, 720, 60},
          {1366, 768, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}

Resolution NullDisplay::currentResolution() const {
  return Resolution{size_.x, size_.y, 60};
}

void NullDisplay::SetResolution(int width, int height, bool fullScreen) {
  requested_ = Resolution{width, height, 60};
  fullScreen_ = fullScreen;
  windowed_ = glm::max(glm::ivec2(width, height), kMinimumWindow);
  calls_.push_back("SetResolution " + std::to_string(width) + "x" + std::to_string(height) +
                   (fullScreen ? " fullscreen" : " windowed"));
}

void NullDisplay::SetVSyncCount(int count) {
  Display::SetVSyncCount(count);
  calls_.push_back("SetVSyncCount " + std::to_string(count));
}

void NullDisplay::SetTargetFrameRate(int fps) {
  Display::SetTargetFrameRate(fps);
  calls_.push_back("SetTargetFrameRate " + std::to_string(fps));
}

void NullDisplay::SetCursorVisible(bool visible) {
  Display::SetCursorVisible(visible);
  calls_.push_back(std::string("SetCursorVisible ") + (visible ? "1" : "0"));
}

void NullDisplay::Quit() {
  Display::Quit();
  calls_.push_back("Quit");
}

}  // namespace kel
