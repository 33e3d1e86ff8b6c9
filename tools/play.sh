#!/usr/bin/env bash
# Sets up what playing needs (Debian 12, apt), builds the game alone and starts it. Arguments go
# to the game:
#
#   bash tools/play.sh                          the window
#   bash tools/play.sh --headless --frames 60   no window, no sound device
#
# BUILD (default build/) is the build folder, JOBS the number of compile jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"

bash "$root/tools/install-deps.sh" play
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON \
  -DKELVANE_LINE_TABLES=ON -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF >/dev/null
ninja -C "$build" ${JOBS:+-j "$JOBS"} kelvane
exec "$build/kelvane" "$@"
