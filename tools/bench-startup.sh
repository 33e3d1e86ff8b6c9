#!/usr/bin/env bash
# Start-up against a bare SDL2 program (bench/bare/bare_first_frame.cpp), side by side in one run:
# exec to the first presented frame, windowed (under Xvfb when there is no display) and with the
# offscreen driver, and `--headless --frames 1` from exec to exit against the bare program's start;
# on every core and on two (taskset -c 0,1). Prints the median of RUNS runs and the ratio.
set -euo pipefail
BUILD=${BUILD:-build}
RUNS=${RUNS:-7}
GAME=$BUILD/kelvane
BARE=$BUILD/bare_first_frame
[[ -x $GAME && -x $BARE ]] || ninja -C "$BUILD" kelvane bare_first_frame >/dev/null
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy KELVANE_FIRST_FRAME_STAMP=1
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# Seconds from exec to the "first_frame" line of one run of "$@" (the line carries the monotonic
# time of the present), or to exit; python starts the clock just before it execs.
first_frame() { measure first_frame "$@"; }
to_exit() { measure exit "$@"; }
measure() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
what, cmd = sys.argv[1], sys.argv[2:]
t = time.monotonic()
p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
if what == "exit":
    print(time.monotonic() - t)
else:
    stamps = [l.split()[1] for l in p.stdout.splitlines() if l.startswith("first_frame ")]
    print(float(stamps[0]) - t if stamps else "nan")
PY
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

compare() {  # label, pin, game-measure, game-args...
  local label=$1 pin=$2 how=$3
  shift 3
  local bare game run
  bare=$(for run in $(seq "$RUNS"); do first_frame $pin "$BARE"; done | median)
  game=$(for run in $(seq "$RUNS"); do
    rm -rf "$DATA/d"
    "$how" $pin "$GAME" --data-dir "$DATA/d" "$@"
  done | median)
  python3 -c "print(f'%-34s bare %.3f s  game %.3f s  ratio %.2fx' % ('$label', $bare, $game, $game / $bare))"
}

run_all() {  # pin
  local pin=$1 tag=${1:+" (2 cores)"}
  SDL_VIDEODRIVER=offscreen compare "offscreen, first frame$tag" "$pin" first_frame --frames 1
  SDL_VIDEODRIVER=offscreen compare "headless --frames 1$tag" "$pin" to_exit --headless --frames 1
  if [[ -n ${DISPLAY:-} ]]; then
    compare "windowed, first frame$tag" "$pin" first_frame --frames 1
  fi
}

if [[ -z ${DISPLAY:-} && -z ${BENCH_IN_XVFB:-} ]] && command -v xvfb-run >/dev/null; then
  exec env BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
run_all ""
run_all "taskset -c 0,1"
