#!/bin/sh
# Start-up time and peak memory of the game against the bare SDL2 program, windowed, offscreen
# and headless (bench/bench_startup.cpp says what each measures). Windowed needs a display, so it
# runs under Xvfb (llvmpipe) when there is none and is skipped when Xvfb is missing. Exits
# non-zero when any mode failed, after running the others.
#   bench/run_startup_bench.sh [build-dir] [runs]
build=${1:-build}
runs=${2:-5}
driver="$build/bench_startup"
if [ ! -x "$driver" ]; then
  echo "run_startup_bench: no $driver; build it first (ninja -C $build bench_startup)" >&2
  exit 2
fi
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
status=0
if [ -n "$DISPLAY" ]; then
  "$driver" windowed "$runs" || status=1
elif command -v xvfb-run >/dev/null 2>&1; then
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$driver" windowed "$runs" ||
    status=1
else
  echo "skipped windowed: no display and no xvfb-run"
fi
"$driver" offscreen "$runs" || status=1
"$driver" headless "$runs" || status=1
exit $status
