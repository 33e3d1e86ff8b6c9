#include "engine/Display.h"

#include <algorithm>
#include <thread>

namespace kel {

void Display::SetFocus(bool focused) {
  if (hasFocus_ && !focused) ++focusLosses_;
  hasFocus_ = focused;
}

FrameLimiter::Clock::duration FrameLimiter::Delay(Clock::time_point now, int fps) {
  if (fps <= 0) {
    started_ = false;
    return Clock::duration::zero();
  }
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  if (!started_ || fps != fps_) {
    // The first frame, or a new rate: the schedule starts now.
    started_ = true;
    fps_ = fps;
    deadline_ = now;
    return Clock::duration::zero();
  }
  deadline_ += period;
  if (deadline_ > now) return deadline_ - now;
  // Late. A little: go at once and keep the schedule. More than a frame: restart from now, so a
  // stall is not followed by a burst of frames.
  if (now - deadline_ > period) deadline_ = now;
  return Clock::duration::zero();
}

int FrameLimiter::RateFor(const Display& display) {
  if (display.vSyncCount() == 0)
    return display.targetFrameRate() > 0 ? display.targetFrameRate() : 0;
  if (display.vSyncWorking()) return 0;
  int refresh = display.currentResolution().refreshRate;
  if (refresh <= 0) refresh = 60;
  return std::max(1, refresh / display.vSyncCount());
}

void FrameLimiter::Wait(const Display& display) {
  Clock::time_point now = Clock::now();
  Clock::duration delay = Delay(now, RateFor(display));
  if (delay > Clock::duration::zero()) std::this_thread::sleep_until(now + delay);
}

}  // namespace kel
