#pragma once
// The display the game shows on: resolutions, window mode, vertical sync, the frame-rate target,
// the cursor and the request to quit. SdlDisplay (SdlDisplay.h) is the window; NullDisplay stands
// in for headless runs and tests and records what it was asked.
#include <glm/glm.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace kel {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz
  bool operator==(const Resolution&) const = default;
};

class Display {
 public:
  virtual ~Display() = default;

  // The modes the monitor offers, smallest first; never empty (the current size at worst).
  virtual std::vector<Resolution> supportedResolutions() const = 0;
  // The monitor's current mode.
  virtual Resolution currentResolution() const = 0;
  // Pixels drawn into: the window's inside, or the headless picture.
  virtual glm::ivec2 screenSize() const = 0;
  // Windowed: a window of that many pixels inside (never below the smallest window); full
  // screen: the desktop covered at its own size, the size kept for the window to come back to.
  virtual void SetResolution(int width, int height, bool fullScreen) = 0;
  virtual bool fullScreen() const = 0;
  // The pixels inside the window when it is windowed, or that it gets back on leaving full
  // screen. Going back to a window at the full-screen size would leave a window as big as the
  // monitor.
  virtual glm::ivec2 windowedSize() const = 0;
  // The smallest window the game lays out well; smaller asks are raised to it.
  static constexpr glm::ivec2 kMinimumWindow{480, 360};

  // 0 off; 1 (or more) waits for the monitor's refresh.
  int vSyncCount() const { return vSyncCount_; }
  virtual void SetVSyncCount(int count) { vSyncCount_ = count < 0 ? 0 : count; }
  // Whether presenting really waits for the refresh (a software renderer cannot).
  virtual bool vSyncWorking() const { return vSyncCount_ > 0; }
  // Frames per second the frame loop holds to while vertical sync is off; -1 (or 0) no limit.
  int targetFrameRate() const { return targetFrameRate_; }
  virtual void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool cursorVisible() const { return cursorVisible_; }
  virtual void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  // Asks the frame loop to end after this frame; the window's close button asks the same.
  virtual void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Whether the window has the keyboard focus; a display without a window always has it.
  bool hasFocus() const { return hasFocus_; }
  // How often the focus has gone since start, so that whoever looks once a frame also sees a
  // loss that came and went between two looks.
  int focusLosses() const { return focusLosses_; }
  // The window (or a test) tells of a change of focus.
  void SetFocus(bool focused);

 protected:
  int vSyncCount_ = 1;
  int targetFrameRate_ = -1;
  bool cursorVisible_ = true;
  bool quitRequested_ = false;
  bool hasFocus_ = true;
  int focusLosses_ = 0;
};

// A display with no screen: a fixed picture size, a made-up list of modes, and a log of the calls
// made to it ("SetResolution 1920x1080 fullscreen", "SetVSyncCount 0", "SetTargetFrameRate 60",
// "SetCursorVisible 0", "Quit") for tests and traces.
class NullDisplay : public Display {
 public:
  explicit NullDisplay(glm::ivec2 size = glm::ivec2(1280, 720),
                       std::vector<Resolution> modes = DefaultModes());
  static std::vector<Resolution> DefaultModes();

  std::vector<Resolution> supportedResolutions() const override { return modes_; }
  Resolution currentResolution() const override;
  glm::ivec2 screenSize() const override { return size_; }
  // Recorded and remembered (fullScreen(), requested(), windowedSize()); the picture keeps its
  // size.
  void SetResolution(int width, int height, bool fullScreen) override;
  bool fullScreen() const override { return fullScreen_; }
  glm::ivec2 windowedSize() const override { return windowed_; }
  void SetVSyncCount(int count) override;
  void SetTargetFrameRate(int fps) override;
  void SetCursorVisible(bool visible) override;
  void Quit() override;

  Resolution requested() const { return requested_; }
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  glm::ivec2 size_;
  std::vector<Resolution> modes_;
  Resolution requested_;
  glm::ivec2 windowed_;
  bool fullScreen_ = false;
  std::vector<std::string> calls_;
};

// Holds the frame loop to the display's target frame rate while vertical sync is off (or does not
// work). Deadlines follow on from each other, so the average rate is exact, but after a stall the
// schedule restarts instead of racing to catch up.
class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // How long to wait after a frame that ended at `now` (zero when no limit applies). fps ≤ 0 is
  // no limit.
  Clock::duration Delay(Clock::time_point now, int fps);
  // The rate to hold to for a display: its target with vsync off; with vsync asked for but not
  // working, the refresh rate divided by the count; otherwise none (0).
  static int RateFor(const Display& display);
  // Sleeps until the next frame is due.
  void Wait(const Display& display);
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  int fps_ = 0;
  Clock::time_point deadline_;
};

}  // namespace kel
