#pragma once
// How a start-up benchmark learns when the game's first picture reached the screen. With
// KELVANE_FIRST_FRAME_FD=<fd> in the environment, the first call writes one line
// "first_frame <CLOCK_MONOTONIC nanoseconds>\n" to that descriptor and closes it; every later
// call, and every call without the variable, does nothing. Call it right after a present.

namespace kel::app {

void ReportFirstFramePresented();

}  // namespace kel::app
