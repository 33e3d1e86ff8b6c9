#!/usr/bin/env bash
# An hour of game time with the bot playing, headless: the resident memory at the last round's end
# must stay within 5 % of its value at the first round's end. Prints both, the rounds played and
# the trace's size per hour of play.
#   tools/bot-soak.sh [BUILD_DIR] [SECONDS] [SKILL]
set -euo pipefail
BUILD=${1:-build}
SECONDS_OF_PLAY=${2:-3600}
SKILL=${3:-0.8}
BIN="$BUILD/kelvane"
[ -x "$BIN" ] || { echo "bot-soak: no $BIN; build first" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
start=$(date +%s)
"$BIN" --bot --bot-skill "$SKILL" --headless --seconds "$SECONDS_OF_PLAY" \
  --dt 0.016666666666666666 --seed 1 --data-dir "$WORK/data" --trace "$WORK/trace.jsonl"
wall=$(($(date +%s) - start))
python3 - "$WORK/trace.jsonl" "$SECONDS_OF_PLAY" "$wall" <<'PY'
import json, os, sys
path, seconds, wall = sys.argv[1], float(sys.argv[2]), sys.argv[3]
rss, ends = [], []
for line in open(path):
    e = json.loads(line)
    if e["event"] == "bot_round":
        rss.append((e["t"], e["rssKb"]))
    elif e["event"] == "round_end":
        ends.append(e["t"])
size = os.path.getsize(path)
print(f"bot soak: {seconds:.0f} s of play in {wall} s, {len(ends)} rounds")
# The tutorial's practice planets end before; the bot notes the memory as the first round ends.
after = [r for r in rss if ends and r[0] >= ends[0]]
if len(ends) < 2 or len(after) < 2:
    sys.exit("bot soak: fewer than two rounds to compare")
(t0, k0), (t1, k1) = after[0], after[-1]
growth = (k1 - k0) / k0 * 100
print(f"resident memory: {k0} kB at {t0:.0f} s, {k1} kB at {t1:.0f} s ({growth:+.2f} %)")
print(f"trace: {size / 1e6:.2f} MB, {size / 1e6 * 3600 / seconds:.2f} MB an hour")
sys.exit(0 if abs(growth) <= 5 else 1)
PY
