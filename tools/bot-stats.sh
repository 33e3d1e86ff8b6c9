#!/usr/bin/env bash
# The bot's scores across frame rates: for each frame time, SEEDS headless runs of SECONDS of game
# time each, the bot playing rounds back to back at one skill; prints the mean score and mean round
# length per frame time and each one's difference from the 1/60 figures, and fails when one is more
# than 10 % away.
#   tools/bot-stats.sh [BUILD_DIR] [SEEDS] [SECONDS] [SKILL]
set -euo pipefail
BUILD=${1:-build}
SEEDS=${2:-20}
SECONDS_EACH=${3:-1800}
SKILL=${4:-0.5}
JOBS=${JOBS:-8}
BIN="$BUILD/kelvane"
[ -x "$BIN" ] || { echo "bot-stats: no $BIN; build first" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
RATES="30 60 144 240"
run_one() {  # RATE SEED
  local d="$WORK/$1-$2"
  mkdir -p "$d"
  if ! "$BIN" --headless --bot --bot-skill "$SKILL" --seed "$2" --dt "$(python3 -c "print(1/$1)")" \
    --seconds "$SECONDS_EACH" --data-dir "$d/data" --trace "$d/trace.jsonl" >/dev/null 2>"$d/err"; then
    echo "bot-stats: the run at 1/$1 with seed $2 failed" >&2
    cat "$d/err" >&2
    return 255
  fi
  grep -E '"event":"(round_start|round_end)"' "$d/trace.jsonl" >"$d/rounds.jsonl" || true
  rm -f "$d/trace.jsonl"
}
export -f run_one
export WORK BIN SKILL SECONDS_EACH
for rate in $RATES; do
  for seed in $(seq 1 "$SEEDS"); do echo "$rate $seed"; done
done | xargs -P "$JOBS" -L 1 bash -c 'run_one $0 $1'
python3 - "$WORK" "$RATES" "$SEEDS" "$SECONDS_EACH" "$SKILL" <<'PY'
import json, sys, glob, os
work, rates, seeds, seconds, skill = sys.argv[1], sys.argv[2].split(), sys.argv[3], sys.argv[4], sys.argv[5]
stats = {}
for rate in rates:
    scores, lengths = [], []
    for path in glob.glob(f"{work}/{rate}-*/rounds.jsonl"):
        start = None
        for line in open(path):
            e = json.loads(line)
            if e["event"] == "round_start":
                start = e["t"]
            elif start is not None:
                scores.append(e["score"]); lengths.append(e["t"] - start); start = None
    if not scores:
        sys.exit(f"bot-stats: no finished round at 1/{rate}")
    stats[rate] = (len(scores), sum(scores) / len(scores), sum(lengths) / len(lengths))
print(f"bot skill {skill}, {seeds} seeds x {seconds} s of game time per frame rate")
print(f"{'dt':>6} {'rounds':>7} {'mean score':>11} {'vs 1/60':>8} {'mean length s':>14} {'vs 1/60':>8}")
ok = True
_, s60, l60 = stats["60"]
for rate in rates:
    n, s, l = stats[rate]
    ds, dl = (s - s60) / s60 * 100, (l - l60) / l60 * 100
    ok = ok and abs(ds) <= 10 and abs(dl) <= 10
    print(f"1/{rate:<4} {n:>7} {s:>11.2f} {ds:>+7.1f}% {l:>14.2f} {dl:>+7.1f}%")
print("within 10 % of 1/60: " + ("yes" if ok else "NO"))
sys.exit(0 if ok else 1)
PY
