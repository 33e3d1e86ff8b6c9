#!/bin/sh
# Frame time and memory of a round against the bare SDL2 program, per renderer. The software
# renderer runs on SDL's offscreen video driver; OpenGL needs a display, so it runs under Xvfb
# (llvmpipe) when there is none and is skipped when Xvfb is missing.
#   bench/run_frame_bench.sh [build-dir] [frames]
build=${1:-build}
frames=${2:-300}
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
SDL_VIDEODRIVER=offscreen "$build/bench_render_frame" software "$frames"
# After the game, the bare program drawing a round's shape of draws: 20 small pictures, each with its
# own texture and blend, and then all with one; the gap is what the state changes alone cost.
opengl="\"$build/bench_render_frame\" opengl $frames &&
  \"$build/bench_bare_frame\" opengl $frames --draws 20 &&
  \"$build/bench_bare_frame\" opengl $frames --draws 20 --same"
if [ -n "$DISPLAY" ]; then
  sh -c "$opengl"
elif command -v xvfb-run >/dev/null 2>&1; then
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" sh -c "$opengl"
else
  echo "skipped opengl: no display and no xvfb-run"
fi
SDL_VIDEODRIVER=offscreen "$build/bench_render_frame" headless "$frames"
